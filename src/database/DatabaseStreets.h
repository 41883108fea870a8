#pragma once
// The streets the program opened from the street database: which street of the holder came from which
// database street at which version, with its edit lock. Opening takes the lock (a street locked by another
// opens as a copy that is not linked to the database); saving goes back as one transaction over the version
// it was opened at; closing the street gives the lock up.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "database/StreetDatabase.h"

namespace ulitsa {

class TStreetsHolderModule;
class TStreetStructure;

// What a libpq connection string holds of a password (a "password" keyword or one in a URI); such a string is
// never stored. False too for a string libpq cannot read.
bool ConnectionHoldsPassword(const std::string& connection);

class TDatabaseStreets {
 public:
  struct TLink {
    std::string Name;
    int64_t Version = 0;
    bool Locked = false;  // this program holds the edit lock
  };
  struct TOpened {
    int Index = -1;          // the street's index in the holder
    bool Linked = false;     // false: opened as a copy, the lock being another's
    std::string LockHolder;  // who holds the lock when it is not ours
  };

  explicit TDatabaseStreets(TStreetsHolderModule& holder);
  ~TDatabaseStreets();
  TDatabaseStreets(const TDatabaseStreets&) = delete;
  TDatabaseStreets& operator=(const TDatabaseStreets&) = delete;

  // Connects (libpq's way); the previous connection, and with it every lock, is given up first.
  void Connect(const std::string& connection);
  bool Connected() const { return Db != nullptr; }
  TStreetDatabase& Database();

  // Opens the database street as a new street of the holder and makes it current.
  TOpened Open(const std::string& name);
  // Adds the street to the database under `name` (version 1) and links it, with its lock.
  void Publish(TStreetStructure& street, const std::string& name);
  // Saves a linked street over the version it was opened at: EStreetConflict when the database holds a newer
  // one or another's lock (nothing written, the street stays as it is and still modified).
  int64_t Save(TStreetStructure& street);
  std::optional<TLink> LinkOf(const TStreetStructure& street) const;

 private:
  void Closing(TStreetStructure& street);
  void ReleaseAll();

  TStreetsHolderModule& Holder;
  std::unique_ptr<TStreetDatabase> Db;
  std::map<const TStreetStructure*, TLink> Links;
};

}  // namespace ulitsa
