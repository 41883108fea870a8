/*
 * Ties streets open in the holder to streets of the database through a map keyed by the open
 * street's address. Opening under a lock or publishing adds a link with name, version and lock
 * state; saving sends the street over the linked version and then moves that version on. Closing a
 * street, reconnecting or destroying the object drops links and gives their locks back. Connect
 * has to come first, since Database throws without a connection.
 */
#include "database/DatabaseStreets.h"

#include <libpq-fe.h>

#include "model/StreetStructure.h"
#include "session/StreetsHolder.h"

namespace ulitsa {

bool ConnectionHoldsPassword(const std::string& connection) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
  if (error) PQfreemem(error);
  if (!options) return false;
  bool password = false;
  // Only a value that is not empty counts, so "password=" alone gives false.
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string_view(o->keyword) == "password" && o->val && *o->val) password = true;
  PQconninfoFree(options);
  return password;
}

TDatabaseStreets::TDatabaseStreets(TStreetsHolderModule& holder) : Holder(holder) {
  Holder.AddStreetClosingHandler(this, [this](TStreetStructure& street) { Closing(street); });
}

TDatabaseStreets::~TDatabaseStreets() {
  // The handler captures this, so it is removed before the members it uses are destroyed.
  Holder.RemoveStreetClosingHandlers(this);
  ReleaseAll();
}

void TDatabaseStreets::ReleaseAll() {
  for (auto& [street, link] : Links) {
    if (!link.Locked || !Db) continue;
    try {
      Db->ReleaseLock(link.Name);
    } catch (const EUlitsaError&) {
      // The server is gone: its locks are looked at again by whoever opens the street next.
    }
  }
  Links.clear();
}

void TDatabaseStreets::Connect(const std::string& connection) {
  // The locks are released while the old connection still exists. Should the new one fail, the
  // object stays unconnected, with no links.
  ReleaseAll();
  Db.reset();
  Db = std::make_unique<TStreetDatabase>(connection);
}

TStreetDatabase& TDatabaseStreets::Database() {
  if (!Db) throw EUlitsaError("База улиц: нет соединения");
  return *Db;
}

TDatabaseStreets::TOpened TDatabaseStreets::Open(const std::string& name) {
  TStreetDatabase& db = Database();
  TOpened opened;
  // The lock is taken before the fetch, so that another editor's save cannot slip in between the
  // version read and the lock.
  opened.Linked = db.TakeLock(name);
  int64_t version = 0;
  std::vector<uint8_t> bytes;
  try {
    bytes = db.Fetch(name, &version);
  } catch (...) {
    if (opened.Linked) db.ReleaseLock(name);
    throw;
  }
  // List matches part of a name in any letter case, hence the exact comparison.
  if (!opened.Linked)
    for (const TDbStreet& s : db.List(name))
      if (s.Name == name) opened.LockHolder = s.LockHolder;
  // Read into a street of our own first: a street that does not read adds nothing to the holder.
  {
    TStreetStructure check;
    TReadStream in(bytes.data(), bytes.size(), name);
    try {
      check.LoadFromStream(in);
    } catch (...) {
      if (opened.Linked) db.ReleaseLock(name);
      throw;
    }
  }
  opened.Index = Holder.NewStreet();
  TStreetStructure& street = Holder.StreetAt(opened.Index);
  TReadStream in(bytes.data(), bytes.size(), name);
  street.LoadFromStream(in);
  if (opened.Linked) Links[&street] = TLink{name, version, true};
  return opened;
}

void TDatabaseStreets::Publish(TStreetStructure& street, const std::string& name) {
  TStreetDatabase& db = Database();
  const int64_t version = db.Publish(street, name);
  Links[&street] = TLink{name, version, db.TakeLock(name)};
}

int64_t TDatabaseStreets::Save(TStreetStructure& street) {
  auto it = Links.find(&street);
  if (it == Links.end()) throw EUlitsaError("База улиц: улица открыта не из базы");
  // A refused save throws here, leaving the linked version and the Modified flag as they were.
  const int64_t version = Database().Save(street, it->second.Name, it->second.Version);
  it->second.Version = version;
  street.Modified = false;
  return version;
}

std::optional<TDatabaseStreets::TLink> TDatabaseStreets::LinkOf(const TStreetStructure& street) const {
  auto it = Links.find(&street);
  if (it == Links.end()) return std::nullopt;
  return it->second;
}

void TDatabaseStreets::Closing(TStreetStructure& street) {
  auto it = Links.find(&street);
  if (it == Links.end()) return;
  if (it->second.Locked && Db) {
    try {
      Db->ReleaseLock(it->second.Name);
    } catch (const EUlitsaError&) {}
  }
  Links.erase(it);
}

}  // namespace ulitsa
