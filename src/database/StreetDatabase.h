#pragma once
// The shared street database on PostgreSQL with PostGIS: streets published by the program, opened, locked
// for editing and saved back, in a schema that GIS programs read as one layer per kind. The connection is
// made the standard libpq way (a connection string or service, PG* variables, ~/.pgpass): nothing here
// stores a password. Every statement takes its values as parameters; the street and group names are user
// text and stay data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"

namespace ulitsa {

class TStreetStructure;

// A save refused because the database holds a newer version of the street, or another user holds its edit
// lock. Nothing was written.
class EStreetConflict : public EUlitsaError {
 public:
  using EUlitsaError::EUlitsaError;
};

struct TDbStreet {
  int64_t Id = 0;
  std::string Name, Start, Finish;
  int64_t Version = 0;
  std::string LockHolder;  // empty: not locked
  std::string LockSince;   // the server's time, as text
  std::string SavedBy, SavedAt;
};

class TStreetDatabase {
 public:
  static constexpr int kSchemaVersion = 2;
  // The roles the schema grants: GIS users read, surveyors edit, the owner holds the schema.
  static constexpr char kReaderRole[] = "ulitsa_reader";
  static constexpr char kEditorRole[] = "ulitsa_editor";
  static constexpr char kOwnerRole[] = "ulitsa_owner";

  // `connection`: a libpq connection string ("service=city", "host=... dbname=..."), or empty for libpq's
  // defaults. Raises EUlitsaError when the server cannot be reached.
  explicit TStreetDatabase(const std::string& connection = "");
  ~TStreetDatabase();
  TStreetDatabase(const TStreetDatabase&) = delete;
  TStreetDatabase& operator=(const TStreetDatabase&) = delete;

  // The login this connection acts as (the edit lock's holder).
  std::string User();
  // The schema's version in the database; 0 when there is none.
  int SchemaVersion();
  // Creates the schema, its roles and grants, or upgrades an older one; refuses a newer one.
  void Init();

  // The streets whose name contains `search` (any case), by name.
  std::vector<TDbStreet> List(const std::string& search = "");
  // Adds a street under `name` at version 1; raises EStreetConflict when the name is taken.
  int64_t Publish(TStreetStructure& street, const std::string& name);
  // The street's file bytes and its version. Raises EUlitsaError when there is no such street.
  std::vector<uint8_t> Fetch(const std::string& name, int64_t* version = nullptr);
  // Saves the street over the version it was opened at, as one transaction, and gives the new version.
  // Raises EStreetConflict when the database holds a newer version or another user's lock.
  int64_t Save(TStreetStructure& street, const std::string& name, int64_t baseVersion);

  // Takes the edit lock for this user: false when another holds it.
  bool TakeLock(const std::string& name);
  // Gives up this user's lock (another's stays).
  void ReleaseLock(const std::string& name);
  // Breaks another's lock held for at least `minutes`: false when there is no such lock. Needs the editor
  // role (the server refuses others).
  bool BreakLock(const std::string& name, int minutes);

 private:
  struct TConnection;
  std::unique_ptr<TConnection> Conn;
};

}  // namespace ulitsa
