/*
 * Keeps streets in a PostGIS database as rows: one row of head data, the points, and the items in
 * one table for each kind. Writing splits a street into rows and streams them in; reading collects
 * the stored records and joins them into the bytes of a street file again. Each public operation
 * runs inside Guarded and, where it changes data, in a single transaction, so an exception before
 * the commit undoes all of it. Init has to bring the schema up to date before the other operations
 * can work. Two things control editing: a version number compared on saving, and a lock held in
 * the name of the server user.
 */
#include "database/StreetDatabase.h"

#include <charconv>
#include <pqxx/pqxx>
#include <tuple>

#include "base/BinaryStream.h"
#include "database/StreetRows.h"
#include "model/AbstractItem.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// Every kind's table: "k_" and its file ident in lower case ("ROADWAY " gives k_roadway).
std::string KindTable(int tag) {
  // Blanks and other characters are dropped, so the name works with or without quotes. It is
  // derived anew at each use: changing a kind's ident would lose its existing table.
  std::string name = "k_";
  for (const char c : std::string_view(KindByTag(tag).Ident)) {
    if (c >= 'A' && c <= 'Z')
      name += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
      name += c;
  }
  return name;
}

// PointLike is tested first and wins over Closed. The result becomes the column type when the
// table is created, so a kind that changes its shape later no longer fits its table.
const char* GeometryType(int tag) {
  const TKindInfo& k = KindByTag(tag);
  if (k.PointLike) return "MultiPoint";
  return k.Closed ? "Polygon" : "LineString";
}

// Without a precision to_chars gives the shortest text that reads back as the same double,
// whatever the locale: 0.1 gives "0.1". The longest such text has 24 characters, so 32 are enough.
std::string Number(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The counterpart of Number, also free of the locale. Text that does not start with a number,
// empty text included, throws.
double ParseNumber(const pqxx::field& f) {
  const char* s = f.c_str();
  double v = 0;
  const auto r = std::from_chars(s, s + f.size(), v);
  if (r.ec != std::errc()) throw EUlitsaError(std::string("База улиц: неверное число ") + s);
  return v;
}

// bytea in its hex text form, for COPY.
std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The fill character matters only for the first place; the others are overwritten. The bytes 10
  // and 255 give 2 + 4 characters: \x0aff.
  std::string s(2 + bytes.size() * 2, '\\');
  s[1] = 'x';
  for (size_t i = 0; i < bytes.size(); ++i) {
    s[2 + 2 * i] = kDigits[bytes[i] >> 4];
    s[3 + 2 * i] = kDigits[bytes[i] & 15];
  }
  return s;
}

std::vector<uint8_t> Bytes(const pqxx::field& f) {
  const pqxx::binarystring b(f);
  return {b.data(), b.data() + b.size()};
}

// PostgreSQL's array text: 4, 7 and 9 give {4,7,9}, and an empty list gives {}.
std::string IntArray(const std::vector<int32_t>& ids) {
  std::string s = "{";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(ids[i]);
  }
  return s + "}";
}

std::string Text(const pqxx::field& f) { return f.is_null() ? std::string() : f.as<std::string>(); }

// Raises the server's refusal as the program's error, keeping the message.
template <typename F>
auto Guarded(F&& f) -> decltype(f()) {
  // The two special cases derive from pqxx::failure, so they must be caught before it. Exceptions
  // of other types, such as an EStreetConflict thrown by the callback, pass through unchanged.
  try {
    return f();
  } catch (const pqxx::insufficient_privilege& e) {
    throw EUlitsaError(std::string("База улиц: недостаточно прав: ") + e.what());
  } catch (const pqxx::broken_connection& e) {
    throw EUlitsaError(std::string("База улиц: нет соединения с сервером: ") + e.what());
  } catch (const pqxx::failure& e) {
    throw EUlitsaError(std::string("База улиц: ") + e.what());
  }
}

// Builds version 1 inside the caller's transaction. Roles belong to the whole server, not to one
// database, so they may exist already and are created only when missing; the schema itself must
// not exist yet.
void CreateSchema(pqxx::work& w) {
  w.exec("CREATE EXTENSION IF NOT EXISTS postgis");
  // The roles are the program's own names, not user text.
  for (const std::string role :
       {TStreetDatabase::kReaderRole, TStreetDatabase::kEditorRole, TStreetDatabase::kOwnerRole})
    w.exec("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" + role + "') THEN CREATE ROLE " + role +
           " NOLOGIN; END IF; END $$");
  // Editors inherit what readers may do, so the grants below give them only the writing rights.
  w.exec("GRANT ulitsa_reader TO ulitsa_editor");
  w.exec("CREATE SCHEMA ulitsa");
  w.exec("CREATE TABLE ulitsa.schema_info (version integer NOT NULL)");
  w.exec("INSERT INTO ulitsa.schema_info VALUES (1)");
  // A null lock_holder means that nobody edits the street. Publishing relies on the defaults of
  // saved_by and saved_at, while a save sets both itself.
  w.exec(
      "CREATE TABLE ulitsa.streets ("
      " id bigserial PRIMARY KEY,"
      " name text NOT NULL UNIQUE,"
      " start_name text NOT NULL,"
      " finish_name text NOT NULL,"
      " work_time integer NOT NULL,"
      " version bigint NOT NULL,"
      " lock_holder text,"
      " lock_since timestamptz,"
      " saved_by text NOT NULL DEFAULT session_user,"
      " saved_at timestamptz NOT NULL DEFAULT now(),"
      " head bytea NOT NULL,"
      " styles bytea NOT NULL)");
  // The key is the ordinal, which keeps the points in file order. The id has only a plain index,
  // so the database does not enforce that it is unique.
  w.exec(
      "CREATE TABLE ulitsa.points ("
      " street bigint NOT NULL,"
      " ordinal integer NOT NULL,"
      " id integer NOT NULL,"
      " x double precision NOT NULL,"
      " y double precision NOT NULL,"
      " z double precision NOT NULL,"
      " PRIMARY KEY (street, ordinal))");
  w.exec("CREATE INDEX points_by_id ON ulitsa.points (street, id)");
  w.exec(
      "CREATE TABLE ulitsa.kinds (tag integer PRIMARY KEY, ident text NOT NULL, name text NOT NULL,"
      " table_name text NOT NULL)");
  for (int tag = 0; tag < kKindCount; ++tag) {
    const std::string table = "ulitsa." + w.quote_name(KindTable(tag));
    w.exec("CREATE TABLE " + table +
           " ("
           " street bigint NOT NULL,"
           " ordinal integer NOT NULL,"
           " item_id integer NOT NULL,"
           " group_name text NOT NULL,"
           " comment text NOT NULL,"
           " comment2 text NOT NULL,"
           " area double precision NOT NULL,"
           " length double precision NOT NULL,"
           " point_ids integer[] NOT NULL,"
           " record bytea NOT NULL,"
           " geom geometry(" +
           std::string(GeometryType(tag)) +
           ", 0),"
           " PRIMARY KEY (street, ordinal))");
    w.exec("CREATE INDEX ON " + table + " USING gist (geom)");
    w.exec("COMMENT ON TABLE " + table + " IS '" + w.esc(std::string(KindByTag(tag).Name)) + "'");
    w.exec_params("INSERT INTO ulitsa.kinds VALUES ($1, $2, $3, $4)", tag, std::string(KindByTag(tag).Ident),
                  std::string(KindByTag(tag).Name), KindTable(tag));
  }
  // Handing over the ownership and granting rights come after the loop, because ON ALL TABLES
  // covers just the tables that exist at that moment.
  w.exec("ALTER SCHEMA ulitsa OWNER TO ulitsa_owner");
  w.exec(
      "DO $$ DECLARE t record; BEGIN"
      " FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'ulitsa' LOOP"
      " EXECUTE format('ALTER TABLE ulitsa.%I OWNER TO ulitsa_owner', t.tablename); END LOOP;"
      " ALTER SEQUENCE ulitsa.streets_id_seq OWNER TO ulitsa_owner; END $$");
  w.exec("GRANT USAGE ON SCHEMA ulitsa TO ulitsa_reader");
  w.exec("GRANT SELECT ON ALL TABLES IN SCHEMA ulitsa TO ulitsa_reader");
  w.exec("GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA ulitsa TO ulitsa_editor");
  // The grant before this one took in these two tables as well; editors may read them but not
  // change them.
  w.exec("REVOKE INSERT, UPDATE, DELETE ON ulitsa.schema_info, ulitsa.kinds FROM ulitsa_editor");
  w.exec("GRANT USAGE ON ALL SEQUENCES IN SCHEMA ulitsa TO ulitsa_editor");
}

// A text as an SQL string literal, for the statements that take no parameters (views, comments).
std::string Literal(pqxx::work& w, const std::string& text) {
  std::string s = "'";
  s += w.esc(text);
  s += '\'';
  return s;
}

// The layer GIS programs show for a kind: a view under the kind's display name with the common columns, the
// kind's fields from its report (numbers as double precision, the rest as text) and the geometry.
std::string KindView(pqxx::work& w, int tag) {
  std::string view = "CREATE VIEW ulitsa." + w.quote_name(std::string(KindByTag(tag).Name)) +
                     " AS SELECT fid, street, ordinal, item_id, group_name, comment, comment2, area, length";
  for (const TKindAttribute& a : KindAttributes(tag)) {
    const std::string key = Literal(w, a.Name);
    if (a.Number) {
      // The type is tested before the cast, so a value that is not a number shows as NULL instead
      // of failing the query for the whole layer: 3.5 stays 3.5, a text gives NULL.
      view += ", CASE WHEN jsonb_typeof(attributes->";
      view += key;
      view += ") = 'number' THEN (attributes->>";
      view += key;
      view += ")::double precision END";
    } else {
      view += ", attributes->>";
      view += key;
    }
    view += " AS ";
    view += w.quote_name(a.Name);
  }
  return view + ", geom FROM ulitsa." + w.quote_name(KindTable(tag));
}

// Version 2: every kind's own fields, as its report gives them, in an attributes column and as the columns
// of the kind's layer (KindView), and a one-column key for the layers.
void AddKindFields(pqxx::work& w) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    const std::string table = "ulitsa." + w.quote_name(KindTable(tag));
    // Rows already in the table get the empty object from the default; without it NOT NULL could
    // not be added to a filled table.
    w.exec("ALTER TABLE " + table + " ADD COLUMN attributes jsonb NOT NULL DEFAULT '{}'");
    // A key of one column, which GIS programs want for a layer: unique, numbered by the server.
    w.exec("ALTER TABLE " + table + " ADD COLUMN fid bigint GENERATED ALWAYS AS IDENTITY");
    const std::string view = "ulitsa." + w.quote_name(std::string(KindByTag(tag).Name));
    // The view selects fid and attributes, so it can be made only after both columns exist.
    w.exec(KindView(w, tag));
    w.exec("ALTER VIEW " + view + " OWNER TO ulitsa_owner");
    w.exec("COMMENT ON VIEW " + view + " IS " + Literal(w, KindByTag(tag).Name));
    w.exec("GRANT SELECT ON " + view + " TO ulitsa_reader");
  }
  // Granted again because the identity columns have just created new sequences, which the grant of
  // version 1 did not cover.
  w.exec("GRANT USAGE ON ALL SEQUENCES IN SCHEMA ulitsa TO ulitsa_editor");
  // A row is added, not changed, which is why SchemaVersion asks for the highest one.
  w.exec_params("INSERT INTO ulitsa.schema_info VALUES ($1)", 2);
}

void WriteRows(pqxx::work& w, int64_t street, const TStreetRows& rows) {
  {
    // A COPY stream occupies the transaction until it is completed, so this one ends in its own
    // block before the item streams start.
    pqxx::stream_to points(w, "ulitsa.points", std::vector<std::string>{"street", "ordinal", "id", "x", "y", "z"});
    int ordinal = 0;
    for (const TPointRow& p : rows.Points)
      points << std::make_tuple(street, ordinal++, p.Id, Number(p.X), Number(p.Y), Number(p.Z));
    points.complete();
  }
  const std::vector<std::string> columns = {"street", "ordinal", "item_id",   "group_name", "comment",    "comment2",
                                            "area",   "length",  "point_ids", "record",     "attributes", "geom"};
  // Opens one stream for each run of equal tags; the inner loop moves i on. Tags 2, 2, 5 take two
  // streams. Items of a kind that are not adjacent are still written, just with more streams.
  for (size_t i = 0; i < rows.Items.size();) {
    const int tag = rows.Items[i].Tag;
    pqxx::stream_to items(w, "ulitsa." + KindTable(tag), columns);
    for (; i < rows.Items.size() && rows.Items[i].Tag == tag; ++i) {
      const TItemRow& r = rows.Items[i];
      auto common = std::make_tuple(street, r.Ordinal, r.Id, r.Group, r.Comment, r.Comment2, Number(r.Area),
                                    Number(r.Length), IntArray(r.PointIds), HexBytes(r.Record), r.Attributes);
      // An item without a shape gets a NULL geometry, since an empty string is not a valid one.
      // The tuple types differ, hence the two branches.
      if (r.Geometry.empty())
        items << std::tuple_cat(common, std::make_tuple(nullptr));
      else
        items << std::tuple_cat(common, std::make_tuple(r.Geometry));
    }
    items.complete();
  }
}

// The id must be one found in the same transaction, as the first row is used unchecked. Items come
// back by tag and then ordinal with just the tag and record filled; the remaining columns are not
// needed to rebuild the file.
TStreetRows ReadRows(pqxx::work& w, int64_t street) {
  TStreetRows rows;
  const pqxx::result s = w.exec_params("SELECT head, styles FROM ulitsa.streets WHERE id = $1", street);
  rows.Head = Bytes(s[0][0]);
  rows.Styles = Bytes(s[0][1]);
  const pqxx::result pts = w.exec_params(
      "SELECT id, x::text, y::text, z::text FROM ulitsa.points WHERE street = $1 ORDER BY ordinal", street);
  rows.Points.reserve(pts.size());
  for (const pqxx::row& r : pts)
    rows.Points.push_back(TPointRow{r[0].as<int32_t>(), ParseNumber(r[1]), ParseNumber(r[2]), ParseNumber(r[3])});
  for (int tag = 0; tag < kKindCount; ++tag) {
    const pqxx::result items = w.exec_params(
        "SELECT record FROM ulitsa." + w.quote_name(KindTable(tag)) + " WHERE street = $1 ORDER BY ordinal", street);
    for (const pqxx::row& r : items) {
      TItemRow item;
      item.Tag = tag;
      item.Record = Bytes(r[0]);
      rows.Items.push_back(std::move(item));
    }
  }
  return rows;
}

// The tables declare no foreign keys, so nothing cascades and each one is cleared by name. The row
// in streets stays, and with it the id and the lock.
void DeleteRows(pqxx::work& w, int64_t street) {
  w.exec_params("DELETE FROM ulitsa.points WHERE street = $1", street);
  for (int tag = 0; tag < kKindCount; ++tag)
    w.exec_params("DELETE FROM ulitsa." + w.quote_name(KindTable(tag)) + " WHERE street = $1", street);
}

// The kind fields of the streets published before version 2: each street's rows made again from its file.
void RefillKindFields(pqxx::work& w) {
  for (const pqxx::row& r : w.exec("SELECT id FROM ulitsa.streets ORDER BY id")) {
    const auto id = r[0].as<int64_t>();
    // The street is read completely before its rows are deleted. Loading and splitting it again
    // yields the attributes that the old rows lack; version, head and styles in the streets table
    // are not touched.
    const std::vector<uint8_t> bytes = JoinStreet(ReadRows(w, id));
    TStreetStructure street;
    TReadStream in(bytes.data(), bytes.size(), "street");
    street.LoadFromStream(in);
    const TStreetRows rows = SplitStreet(street);
    DeleteRows(w, id);
    WriteRows(w, id, rows);
  }
}

}  // namespace

struct TStreetDatabase::TConnection : pqxx::connection {
  using pqxx::connection::connection;
};

TStreetDatabase::TStreetDatabase(const std::string& connection) {
  Guarded([&] {
    Conn = std::make_unique<TConnection>(connection);
    return 0;
  });
}

TStreetDatabase::~TStreetDatabase() = default;

std::string TStreetDatabase::User() {
  return Guarded([&] {
    pqxx::nontransaction n(*Conn);
    return n.exec("SELECT session_user")[0][0].as<std::string>();
  });
}

int TStreetDatabase::SchemaVersion() {
  return Guarded([&] {
    pqxx::work w(*Conn);
    // to_regclass gives NULL for a table that does not exist, where a plain SELECT would fail, so
    // a new database reports 0.
    if (w.exec("SELECT to_regclass('ulitsa.schema_info')")[0][0].is_null()) return 0;
    return w.exec("SELECT max(version) FROM ulitsa.schema_info")[0][0].as<int>(0);
  });
}

// A schema newer than the program is refused and an equal one left alone. Otherwise the missing
// steps run in order and commit together: from 0 both steps, from 1 the second plus the refill. A
// failed upgrade leaves the old schema in place.
void TStreetDatabase::Init() {
  const int have = SchemaVersion();
  if (have > kSchemaVersion)
    throw EUlitsaError("База улиц: схема версии " + std::to_string(have) + " новее, чем знает программа (" +
                       std::to_string(kSchemaVersion) + ")");
  if (have == kSchemaVersion) return;
  Guarded([&] {
    pqxx::work w(*Conn);
    // One step for each version; version 1 is the first.
    if (have < 1) CreateSchema(w);
    if (have < 2) {
      AddKindFields(w);
      // A schema created just above has no streets to refill.
      if (have == 1) RefillKindFields(w);
    }
    w.commit();
    return 0;
  });
}

std::vector<TDbStreet> TStreetDatabase::List(const std::string& search) {
  return Guarded([&] {
    pqxx::work w(*Conn);
    // strpos takes the search text literally, so a percent sign or underscore in it is no
    // wildcard, as it would be with LIKE.
    const pqxx::result r = w.exec_params(
        "SELECT id, name, start_name, finish_name, version, lock_holder, lock_since::text, saved_by,"
        " saved_at::text FROM ulitsa.streets WHERE strpos(lower(name), lower($1)) > 0 OR $1 = ''"
        " ORDER BY name",
        search);
    std::vector<TDbStreet> out;
    for (const pqxx::row& row : r)
      out.push_back(TDbStreet{row[0].as<int64_t>(), Text(row[1]), Text(row[2]), Text(row[3]), row[4].as<int64_t>(),
                              Text(row[5]), Text(row[6]), Text(row[7]), Text(row[8])});
    return out;
  });
}

int64_t TStreetDatabase::Publish(TStreetStructure& street, const std::string& name) {
  // Splitting comes before the transaction, so a street that cannot be split never reaches the
  // database.
  const TStreetRows rows = SplitStreet(street);
  return Guarded([&]() -> int64_t {
    pqxx::work w(*Conn);
    // This check gives the clear conflict message. If two users publish the same name at once, the
    // UNIQUE constraint stops the second, which then gets the server's message as a plain
    // EUlitsaError.
    const pqxx::result taken = w.exec_params("SELECT 1 FROM ulitsa.streets WHERE name = $1", name);
    if (!taken.empty()) throw EStreetConflict("База улиц: улица \"" + name + "\" уже есть в базе");
    const int64_t id =
        w.exec_params(
             "INSERT INTO ulitsa.streets (name, start_name, finish_name, work_time, version, head,"
             " styles) VALUES ($1, $2, $3, $4, 1, $5, $6) RETURNING id",
             name, rows.Start, rows.Finish, rows.WorkTime, pqxx::binarystring(rows.Head.data(), rows.Head.size()),
             pqxx::binarystring(rows.Styles.data(), rows.Styles.size()))[0][0]
            .as<int64_t>();
    WriteRows(w, id, rows);
    w.commit();
    return 1;
  });
}

std::vector<uint8_t> TStreetDatabase::Fetch(const std::string& name, int64_t* version) {
  return Guarded([&] {
    pqxx::work w(*Conn, "fetch");
    // One snapshot for the whole street: a save committed meanwhile is seen whole or not at all.
    w.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    const pqxx::result r = w.exec_params("SELECT id, version FROM ulitsa.streets WHERE name = $1", name);
    if (r.empty()) throw EUlitsaError("База улиц: нет улицы \"" + name + "\"");
    if (version) *version = r[0][1].as<int64_t>();
    // The transaction only reads, so it is left to end without a commit.
    return JoinStreet(ReadRows(w, r[0][0].as<int64_t>()));
  });
}

int64_t TStreetDatabase::Save(TStreetStructure& street, const std::string& name, int64_t baseVersion) {
  const TStreetRows rows = SplitStreet(street);
  return Guarded([&]() -> int64_t {
    pqxx::work w(*Conn);
    // FOR UPDATE holds the row until the commit. A second save of the same street waits here, then
    // sees the raised version and ends in the conflict below.
    const pqxx::result r = w.exec_params(
        "SELECT id, version, coalesce(lock_holder, ''), session_user FROM ulitsa.streets WHERE name = $1 FOR UPDATE",
        name);
    if (r.empty()) throw EUlitsaError("База улиц: нет улицы \"" + name + "\"");
    const int64_t id = r[0][0].as<int64_t>(), now = r[0][1].as<int64_t>();
    const std::string holder = r[0][2].as<std::string>(), user = r[0][3].as<std::string>();
    // Opened at 4 with 5 in the database is a conflict; with 4 still there the save goes on and
    // returns 5.
    if (now != baseVersion)
      throw EStreetConflict("База улиц: в базе более новая версия улицы \"" + name + "\" (" + std::to_string(now) +
                            ", открыта " + std::to_string(baseVersion) + ")");
    // A street that nobody has locked may be saved; only another user's lock refuses it.
    if (!holder.empty() && holder != user)
      throw EStreetConflict("База улиц: улицу \"" + name + "\" редактирует " + holder);
    // All rows are replaced, not compared. Other connections keep seeing the old ones until the
    // commit.
    DeleteRows(w, id);
    WriteRows(w, id, rows);
    w.exec_params(
        "UPDATE ulitsa.streets SET start_name = $2, finish_name = $3, work_time = $4, version = version + 1,"
        " head = $5, styles = $6, saved_by = session_user, saved_at = now() WHERE id = $1",
        id, rows.Start, rows.Finish, rows.WorkTime, pqxx::binarystring(rows.Head.data(), rows.Head.size()),
        pqxx::binarystring(rows.Styles.data(), rows.Styles.size()));
    w.commit();
    return now + 1;
  });
}

// Test and taking are one UPDATE, so two users cannot both succeed. The lock belongs to the server
// user, not the connection: the same user may take it again, which renews its time. An unknown
// street gives false too.
bool TStreetDatabase::TakeLock(const std::string& name) {
  return Guarded([&] {
    pqxx::work w(*Conn);
    const pqxx::result r = w.exec_params(
        "UPDATE ulitsa.streets SET lock_holder = session_user, lock_since = now() WHERE name = $1"
        " AND (lock_holder IS NULL OR lock_holder = session_user) RETURNING id",
        name);
    w.commit();
    return !r.empty();
  });
}

void TStreetDatabase::ReleaseLock(const std::string& name) {
  Guarded([&] {
    pqxx::work w(*Conn);
    // The holder is part of the condition, so a lock that has passed to another user stays, and
    // releasing one that is not held does nothing.
    w.exec_params(
        "UPDATE ulitsa.streets SET lock_holder = NULL, lock_since = NULL WHERE name = $1 AND lock_holder = "
        "session_user",
        name);
    w.commit();
    return 0;
  });
}

// Clears a lock of any user once it is at least the given minutes old: with 30, a lock taken at
// 12:00 can be broken from 12:30. False means that nothing was cleared, because the street is
// unknown, unlocked or locked too recently.
bool TStreetDatabase::BreakLock(const std::string& name, int minutes) {
  return Guarded([&] {
    pqxx::work w(*Conn);
    const pqxx::result r = w.exec_params(
        "UPDATE ulitsa.streets SET lock_holder = NULL, lock_since = NULL WHERE name = $1 AND lock_holder IS NOT NULL"
        " AND lock_since <= now() - make_interval(mins => $2) RETURNING id",
        name, minutes);
    w.commit();
    return !r.empty();
  });
}

}  // namespace ulitsa
