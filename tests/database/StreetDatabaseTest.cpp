#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <pqxx/pqxx>
#include <thread>

#include "database/DatabaseStreets.h"
#include "database/DatabaseTestServer.h"
#include "database/StreetDatabase.h"
#include "database/StreetRows.h"
#include "demo/DemoStreet.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "reports/AllReports.h"
#include "reports/ReportList.h"
#include "session/AnsweringHolderUi.h"

namespace ulitsa {
namespace {

using testing::Server;

// One item of every kind in a row, each sharing a corner point with the one before, with groups and comments.
void MakeEveryKind(TStreetStructure& s) {
  s.StreetName = "Все виды";
  TAbstractItem* previous = nullptr;
  for (int tag = 0; tag < kKindCount; ++tag) {
    TAbstractItem* it = s.ItemList(tag).AddNew();
    const TKindInfo& k = KindByTag(tag);
    const double y = 4.0 * tag;
    const TXYZ corners[] = {{0, y, 0}, {8, y, 0.5}, {8, y + 3, 0}, {0, y + 3, 0}};
    int n = std::max(k.MinPointCount, k.Closed ? 4 : 2);
    if (k.MaxPointCount != kNoPointLimit) n = std::min(n, k.MaxPointCount);
    for (int i = 0; i < n && i < 4; ++i) it->Points.InsertNewPoint(i, corners[i]);
    if (previous && it->Points.Count() > 1 && previous->Points.Count() > 2)
      it->Points.InsertPoint(it->Points.Count(), previous->Points.Record(2));
    it->SetComment(std::string("вид ") + k.Ident);
    it->SetGroupName(tag % 2 ? "Группа \"А\"; --" : "");
    previous = it;
  }
}

// A kind's table: "k_" and its ident in lower case.
std::string KindTableOf(int tag) {
  std::string t = "k_";
  for (char c : std::string_view(KindByTag(tag).Ident))
    if (c != ' ') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

std::vector<uint8_t> Reread(const std::vector<uint8_t>& bytes, TStreetStructure& into) {
  TReadStream in(bytes.data(), bytes.size(), "street");
  into.LoadFromStream(in);
  return into.SaveToBytes();
}

TEST(StreetRows, JoinedRowsAreTheStreetFile) {
  for (const int points : {0, 2000}) {
    TStreetStructure street(nullptr, DefaultMarkingTable);
    if (points)
      MakeDemoStreet(street, points, 3);
    else
      MakeEveryKind(street);
    const TStreetRows rows = SplitStreet(street);
    EXPECT_EQ(JoinStreet(rows), street.SaveToBytes());
    EXPECT_EQ(rows.Points.size(), static_cast<size_t>(street.PointStore.Count()));
    size_t items = 0;
    for (int tag = 0; tag < kKindCount; ++tag) items += street.ItemList(tag).All().size();
    EXPECT_EQ(rows.Items.size(), items);
    for (const TItemRow& r : rows.Items) {
      const TKindInfo& k = KindByTag(r.Tag);
      if (r.Geometry.empty()) continue;
      const std::string type = r.Geometry.substr(0, r.Geometry.find('('));
      EXPECT_TRUE(k.PointLike ? type == "MULTIPOINT" : type == (k.Closed ? "POLYGON" : "LINESTRING"))
          << k.Ident << ": " << r.Geometry.substr(0, 40);
    }
  }
}

class StreetDatabaseTest : public ::testing::Test {
 protected:
  StreetDatabaseTest() {
    static int counter = 0;
    Database = "streets_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    pqxx::connection admin(Server().Connection("ulitsa_admin", "postgres"));
    pqxx::nontransaction n(admin);
    n.exec("CREATE DATABASE " + n.quote_name(Database) + " TEMPLATE streets_template");
    TStreetDatabase(As("ulitsa_admin")).Init();
  }

  std::string As(const std::string& user) const { return Server().Connection(user, Database); }

  // Counts and sums straight from the tables, as a GIS user's query would give them.
  double Scalar(const std::string& sql) {
    pqxx::connection c(As("gis_user"));
    pqxx::nontransaction n(c);
    const pqxx::field f = n.exec(sql)[0][0];
    return f.is_null() ? 0 : f.as<double>();
  }

  std::string Database;
};

TEST_F(StreetDatabaseTest, InitIsVersionedAndRefusesANewerSchema) {
  TStreetDatabase db(As("ulitsa_admin"));
  EXPECT_EQ(db.SchemaVersion(), TStreetDatabase::kSchemaVersion);
  db.Init();  // again: nothing to do
  EXPECT_EQ(Scalar("SELECT count(*) FROM ulitsa.kinds"), kKindCount);
  {
    pqxx::connection c(As("ulitsa_admin"));
    pqxx::work w(c);
    w.exec("UPDATE ulitsa.schema_info SET version = 99");
    w.commit();
  }
  EXPECT_THROW(db.Init(), EUlitsaError);
}

TEST_F(StreetDatabaseTest, PublishedStreetsComeBackByteForByteWithTheirLayers) {
  TStreetStructure demo(nullptr, DefaultMarkingTable), every(nullptr, DefaultMarkingTable);
  MakeDemoStreet(demo, 2000, 5);
  MakeEveryKind(every);
  TStreetDatabase db(As("surveyor_a"));
  EXPECT_EQ(db.Publish(demo, "Демо"), 1);
  EXPECT_EQ(db.Publish(every, "Все виды"), 1);
  EXPECT_THROW(db.Publish(every, "Все виды"), EStreetConflict);

  for (auto [street, name] : {std::pair{&demo, "Демо"}, std::pair{&every, "Все виды"}}) {
    int64_t version = 0;
    const std::vector<uint8_t> back = db.Fetch(name, &version);
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(back == street->SaveToBytes()) << name;
  }

  // Every kind's table holds the street's items, and PostGIS measures the areas the program measures.
  const std::string demoId = "(SELECT id FROM ulitsa.streets WHERE name = 'Демо')";
  for (int tag = 0; tag < kKindCount; ++tag) {
    const std::string table = "ulitsa." + KindTableOf(tag);
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + table + " WHERE street = " + demoId),
              static_cast<double>(demo.ItemList(tag).All().size()))
        << table;
    if (!KindByTag(tag).Closed || demo.ItemList(tag).Empty()) continue;
    double area = 0;
    for (TAbstractItem* it : demo.ItemList(tag).All()) area += dynamic_cast<TPolygonItem&>(*it).Area();
    const double gis = Scalar("SELECT sum(ST_Area(geom)) FROM " + table + " WHERE street = " + demoId);
    EXPECT_NEAR(gis, area, 1e-9 * area) << table;
  }
  // Sharing survives: a point that two items hold is one row, named in both contours.
  EXPECT_EQ(Scalar("SELECT count(*) FROM ulitsa.points WHERE street = " + demoId), demo.PointStore.Count());
  EXPECT_GT(Scalar("SELECT count(*) FROM (SELECT p FROM (SELECT unnest(point_ids) p FROM ulitsa.k_roadway"
                   " WHERE street = " +
                   demoId +
                   " UNION ALL SELECT unnest(point_ids) FROM ulitsa.k_trotuar WHERE"
                   " street = " +
                   demoId + ") u GROUP BY p HAVING count(*) > 1) shared"),
            0);
}

// The report of every item of a kind, as the report window and the tool make it: each item's first row.
std::map<const TAbstractItem*, std::vector<std::string>> ReportRows(TStreetStructure& street, int tag) {
  RegisterReports();
  std::map<const TAbstractItem*, std::vector<std::string>> rows;
  for (const TKindReportDef& def : KindReports()) {
    if (def.Tag != tag) continue;
    const TReportList report = def.Build(street, street.ItemList(tag).All());
    for (size_t line = 3; line < report.Text().size(); ++line) rows.emplace(report.Item(line), report.Cells(line));
    break;
  }
  return rows;
}

// A GIS program's reading of a kind's layer: it finds the layer in geometry_columns, asks the columns'
// names and types, then selects them by name.
TEST_F(StreetDatabaseTest, EveryKindIsALayerOfTypedFields) {
  TStreetStructure demo(nullptr, DefaultMarkingTable);
  MakeDemoStreet(demo, 2000, 5);
  TStreetDatabase(As("surveyor_a")).Publish(demo, "Демо");
  pqxx::connection c(As("gis_user"));
  pqxx::nontransaction n(c);
  for (const auto& [kind, geometry] : {std::pair{TKind::RoadWay, "POLYGON"}, std::pair{TKind::Kolod, "MULTIPOINT"},
                                       std::pair{TKind::Bort, "LINESTRING"}, std::pair{TKind::Stop, "MULTIPOINT"}}) {
    const int tag = TagOf(kind);
    const std::string layer(KindByTag(tag).Name);
    SCOPED_TRACE(layer);
    const pqxx::result g = n.exec_params(
        "SELECT type, srid FROM geometry_columns WHERE f_table_schema = 'ulitsa' AND f_table_name = $1", layer);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0][0].as<std::string>(), geometry);
    EXPECT_EQ(g[0][1].as<int>(), 0);

    const std::vector<TKindAttribute>& fields = KindAttributes(tag);
    const pqxx::result types = n.exec_params(
        "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid"
        " JOIN pg_namespace s ON s.oid = t.relnamespace WHERE s.nspname = 'ulitsa' AND t.relname = $1"
        " AND a.attnum > 0 ORDER BY a.attnum",
        layer);
    std::map<std::string, std::string> typeOf;
    for (const pqxx::row& r : types) typeOf[r[0].as<std::string>()] = r[1].as<std::string>();
    int numbers = 0;
    std::string select = "SELECT item_id";
    for (const TKindAttribute& f : fields) {
      EXPECT_EQ(typeOf[f.Name], f.Number ? "double precision" : "text") << f.Name;
      numbers += f.Number;
      select += ", " + n.quote_name(f.Name);
    }
    EXPECT_EQ(types[0][0].as<std::string>(), "fid") << "the layer's key comes first";
    EXPECT_EQ(typeOf["fid"], "bigint");
    EXPECT_EQ(n.exec("SELECT count(DISTINCT fid) = count(*) FROM ulitsa." + n.quote_name(layer))[0][0].as<bool>(),
              true);
    EXPECT_GT(numbers, 0) << "measures are numbers";
    EXPECT_LT(numbers, static_cast<int>(fields.size())) << "names and sides are texts";

    // Every item's row holds its report cells: a number field's cell as its number, none for a blank cell.
    const auto cells = ReportRows(demo, tag);
    ASSERT_FALSE(cells.empty());
    const pqxx::result rows = n.exec(select + " FROM ulitsa." + n.quote_name(layer) + " ORDER BY ordinal");
    ASSERT_EQ(rows.size(), demo.ItemList(tag).All().size());
    for (size_t i = 0; i < rows.size(); ++i) {
      TAbstractItem* item = demo.ItemList(tag).Items(static_cast<int>(i));
      ASSERT_EQ(rows[i][0].as<int>(), item->Id);
      const auto at = cells.find(item);
      if (at == cells.end()) continue;
      for (size_t f = 0; f < fields.size() && f < at->second.size(); ++f) {
        const pqxx::field v = rows[i][static_cast<int>(f + 1)];
        const std::string& cell = at->second[f];
        if (!fields[f].Number) {
          EXPECT_EQ(v.as<std::string>(), cell) << fields[f].Name;
        } else if (!ReportNumber(cell)) {
          EXPECT_TRUE(v.is_null()) << fields[f].Name << ": \"" << cell << "\"";
        } else {
          ASSERT_FALSE(v.is_null()) << fields[f].Name;
          EXPECT_EQ(v.as<double>(), *ReportNumber(cell)) << fields[f].Name;
        }
      }
    }
  }
}

// The layers' number fields are the report columns that hold numbers: on the demo street and on a street of
// every kind, a number field's cells are numbers, blank or "-", and every other field that has cells has
// some that are no number.
TEST(StreetRows, NumberFieldsAreTheColumnsOfNumbers) {
  TStreetStructure demo(nullptr, DefaultMarkingTable), every(nullptr, DefaultMarkingTable);
  MakeDemoStreet(demo, 2000, 5);
  MakeEveryKind(every);
  for (int tag = 0; tag < kKindCount; ++tag) {
    const std::vector<TKindAttribute>& fields = KindAttributes(tag);
    std::vector<int> texts(fields.size()), cells(fields.size());
    for (TStreetStructure* street : {&demo, &every})
      for (const auto& [item, row] : ReportRows(*street, tag))
        for (size_t f = 0; f < fields.size() && f < row.size(); ++f) {
          const std::string& cell = row[f];
          if (cell.find_first_not_of(' ') == std::string::npos || cell == "-") continue;
          ++cells[f];
          if (ReportNumber(cell)) continue;
          ++texts[f];
          EXPECT_FALSE(fields[f].Number) << KindByTag(tag).Ident << " " << fields[f].Name << ": \"" << cell << "\"";
        }
    for (size_t f = 0; f < fields.size(); ++f) {
      if (!fields[f].Number && cells[f] > 0) {
        EXPECT_GT(texts[f], 0) << KindByTag(tag).Ident << " " << fields[f].Name << " holds only numbers";
      }
    }
  }
}

TEST(StreetRows, ReportNumbersAreDecimalNumbersOnly) {
  struct TCase {
    const char* Cell;
    std::optional<double> Number;
  } cases[] = {{"  3.0", 3.0},
               {"-12.5", -12.5},
               {"+7", 7.0},
               {".5", 0.5},
               {"5.", 5.0},
               {"1e3", 1000.0},
               {"2.5E-1 ", 0.25},
               {"", std::nullopt},
               {"   ", std::nullopt},
               {"5.19.1", std::nullopt},
               {"inf", std::nullopt},
               {"nan", std::nullopt},
               {"1e999", std::nullopt},
               {"-", std::nullopt},
               {".", std::nullopt},
               {"1e", std::nullopt},
               {"0x10", std::nullopt},
               {"3 4", std::nullopt},
               {"12 м", std::nullopt}};
  for (const TCase& c : cases) EXPECT_EQ(ReportNumber(c.Cell), c.Number) << '"' << c.Cell << '"';
}

TEST_F(StreetDatabaseTest, AFirstVersionDatabaseGainsTheKindFields) {
  TStreetStructure demo(nullptr, DefaultMarkingTable);
  MakeDemoStreet(demo, 300, 2);
  TStreetDatabase db(As("ulitsa_admin"));
  db.Publish(demo, "Старая");
  {
    // As the first version left it: no fields, no layers.
    pqxx::connection c(As("ulitsa_admin"));
    pqxx::work w(c);
    for (int tag = 0; tag < kKindCount; ++tag) {
      w.exec("DROP VIEW ulitsa." + w.quote_name(std::string(KindByTag(tag).Name)));
      w.exec("ALTER TABLE ulitsa." + w.quote_name(KindTableOf(tag)) + " DROP COLUMN attributes, DROP COLUMN fid");
    }
    w.exec("DELETE FROM ulitsa.schema_info WHERE version > 1");
    w.commit();
  }
  ASSERT_EQ(db.SchemaVersion(), 1);
  db.Init();
  EXPECT_EQ(db.SchemaVersion(), TStreetDatabase::kSchemaVersion);
  EXPECT_TRUE(db.Fetch("Старая") == demo.SaveToBytes());
  // The street published before has its fields: the roadways' first number field is set on every row.
  const int tag = TagOf(TKind::RoadWay);
  std::string field;
  for (const TKindAttribute& f : KindAttributes(tag))
    if (f.Number && field.empty()) field = f.Name;
  ASSERT_FALSE(field.empty());
  pqxx::connection c(As("gis_user"));
  pqxx::nontransaction n(c);
  EXPECT_EQ(Scalar("SELECT count(*) FROM ulitsa.\"Проезжая часть\" WHERE " + n.quote_name(field) + " IS NOT NULL"),
            static_cast<double>(demo.ItemList(tag).All().size()));
}

TEST_F(StreetDatabaseTest, TheSecondSaveOfAVersionIsRefusedAndNothingIsLost) {
  TStreetStructure street(nullptr, DefaultMarkingTable);
  MakeDemoStreet(street, 300, 1);
  TStreetDatabase a(As("surveyor_a")), b(As("surveyor_b"));
  a.Publish(street, "Улица");

  TStreetStructure mineA(nullptr, DefaultMarkingTable), mineB(nullptr, DefaultMarkingTable);
  int64_t versionA = 0, versionB = 0;
  Reread(a.Fetch("Улица", &versionA), mineA);
  Reread(b.Fetch("Улица", &versionB), mineB);
  mineA.StreetStart = "Начало А";
  mineB.StreetStart = "Начало Б";
  EXPECT_EQ(a.Save(mineA, "Улица", versionA), 2);
  EXPECT_THROW(b.Save(mineB, "Улица", versionB), EStreetConflict);
  int64_t now = 0;
  EXPECT_TRUE(b.Fetch("Улица", &now) == mineA.SaveToBytes());
  EXPECT_EQ(now, 2);
  // B's street is still whole in the program: saved over the new version it goes in.
  EXPECT_EQ(b.Save(mineB, "Улица", now), 3);
  EXPECT_TRUE(a.Fetch("Улица") == mineB.SaveToBytes());
}

TEST_F(StreetDatabaseTest, TheEditLockIsTakenReleasedAndBrokenOnlyByAnEditor) {
  TStreetStructure street(nullptr, DefaultMarkingTable);
  MakeEveryKind(street);
  TStreetDatabase a(As("surveyor_a")), b(As("surveyor_b")), reader(As("gis_user"));
  a.Publish(street, "Улица");
  ASSERT_TRUE(a.TakeLock("Улица"));
  EXPECT_TRUE(a.TakeLock("Улица"));  // one's own lock again
  EXPECT_FALSE(b.TakeLock("Улица"));
  EXPECT_EQ(b.List("улиц").at(0).LockHolder, "surveyor_a");
  EXPECT_THROW(b.Save(street, "Улица", 1), EStreetConflict);
  b.ReleaseLock("Улица");  // not B's: stays
  EXPECT_EQ(b.List().at(0).LockHolder, "surveyor_a");
  EXPECT_EQ(a.Save(street, "Улица", 1), 2);  // the holder saves
  a.ReleaseLock("Улица");
  ASSERT_TRUE(b.TakeLock("Улица"));

  EXPECT_FALSE(a.BreakLock("Улица", 60));  // younger than an hour
  EXPECT_THROW(reader.BreakLock("Улица", 0), EUlitsaError);
  EXPECT_EQ(a.List().at(0).LockHolder, "surveyor_b");
  EXPECT_TRUE(a.BreakLock("Улица", 0));
  EXPECT_EQ(a.List().at(0).LockHolder, "");

  // A reader reads, and writes nothing.
  EXPECT_EQ(reader.Fetch("Улица").size(), street.SaveToBytes().size());
  EXPECT_THROW(reader.Publish(street, "Другая"), EUlitsaError);
  EXPECT_THROW(reader.Save(street, "Улица", 2), EUlitsaError);
  EXPECT_THROW(reader.TakeLock("Улица"), EUlitsaError);
  EXPECT_EQ(Scalar("SELECT count(*) FROM ulitsa.streets"), 1);
}

TEST_F(StreetDatabaseTest, HostileNamesStayData) {
  const std::vector<std::string> names = {
      "O'Brien",          "x'); DROP TABLE ulitsa.streets; --", "back\\slash\\", "\"quoted\"", "Улица Тверская; DELETE",
      "tab\tand\nnewline"};
  TStreetDatabase db(As("surveyor_a"));
  for (const std::string& name : names) {
    TStreetStructure street(nullptr, DefaultMarkingTable);
    MakeEveryKind(street);
    street.StreetName = name;
    for (int tag = 0; tag < kKindCount; ++tag)
      for (TAbstractItem* it : street.ItemList(tag).All()) {
        it->SetGroupName(name);
        it->SetComment(name);
      }
    db.Publish(street, name);
    EXPECT_TRUE(db.Fetch(name) == street.SaveToBytes()) << name;
    // The note reaches the manholes' layer as the report shows it (tabs and line breaks as blanks).
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '\t', ' ');
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    pqxx::connection c(As("gis_user"));
    pqxx::nontransaction n(c);
    const pqxx::result note = n.exec_params(
        "SELECT \"Примечание\" FROM ulitsa.\"Колодец\" WHERE street ="
        " (SELECT id FROM ulitsa.streets WHERE name = $1)",
        name);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0][0].as<std::string>(), shown);
  }
  EXPECT_EQ(db.List().size(), names.size());
  ASSERT_EQ(db.List("drop table").size(), 1u);
  EXPECT_EQ(db.List("drop table")[0].Name, names[1]);
  EXPECT_EQ(Scalar("SELECT count(*) FROM ulitsa.k_roadway WHERE group_name = 'back\\slash\\'"), 1);
}

TEST_F(StreetDatabaseTest, AServerKilledMidSaveLeavesAWholeVersion) {
  TStreetStructure small(nullptr, DefaultMarkingTable), big(nullptr, DefaultMarkingTable);
  MakeDemoStreet(small, 300, 1);
  MakeDemoStreet(big, 30000, 2);
  const std::vector<uint8_t> before = small.SaveToBytes(), after = big.SaveToBytes();
  TStreetDatabase(As("surveyor_a")).Publish(small, "Улица");
  int killedMidway = 0;
  for (const int delayMs : {5, 40, 150}) {
    std::atomic<bool> failed{false};
    int64_t version = 0;
    TStreetStructure base(nullptr, DefaultMarkingTable);
    {
      TStreetDatabase db(As("surveyor_a"));
      Reread(db.Fetch("Улица", &version), base);
    }
    std::thread saving([&] {
      try {
        TStreetDatabase db(As("surveyor_a"));
        db.Save(big, "Улица", version);
      } catch (const EUlitsaError&) {
        failed = true;
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    Server().Kill();
    saving.join();
    Server().Restart();
    int64_t now = 0;
    const std::vector<uint8_t> back = TStreetDatabase(As("surveyor_a")).Fetch("Улица", &now);
    // The street is the version before the save or the one after, whole.
    if (now == version) {
      EXPECT_TRUE(back == base.SaveToBytes()) << "after a kill at " << delayMs << " ms";
      killedMidway += failed;
    } else {
      EXPECT_EQ(now, version + 1);
      EXPECT_TRUE(back == after) << "after a kill at " << delayMs << " ms";
    }
  }
  EXPECT_GT(killedMidway, 0);
  (void)before;
}

// The command-line tool reaches the database the libpq way (here the PG* variables naming the tests' own
// server), and what it fetches is what it published.
TEST_F(StreetDatabaseTest, TheToolPublishesListsAndFetches) {
  const std::string dir = ::testing::TempDir() + "ulitsa-db-cli-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string cli = ULITSA_CLI_PATH;
  const std::string conn = As("surveyor_a");
  auto run = [&](const std::string& args) {
    const std::string out = dir + "/out.txt";
    const int status = std::system((cli + " " + args + " --db '" + conn + "' >" + out + " 2>&1").c_str());
    std::ifstream in(out);
    return std::pair{status, std::string(std::istreambuf_iterator<char>(in), {})};
  };
  ASSERT_EQ(std::system((cli + " demo " + dir + "/a.pdr --points 300 >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((cli + " demo " + dir + "/b.pdr --points 500 --seed 2 >/dev/null").c_str()), 0);
  {
    // a street without a name takes its file's
    TStreetStructure b(nullptr, DefaultMarkingTable);
    TReadStream in = TReadStream::FromFile(dir + "/b.pdr");
    b.LoadFromStream(in);
    b.StreetName.clear();
    WriteFileAtomic(dir + "/b.pdr", b.SaveToBytes());
  }
  TStreetStructure a(nullptr, DefaultMarkingTable);
  {
    TReadStream in = TReadStream::FromFile(dir + "/a.pdr");
    a.LoadFromStream(in);
  }
  EXPECT_EQ(run("db-init").first, 0);
  const auto [published, text] = run("db-publish " + dir + "/a.pdr " + dir + "/b.pdr");
  EXPECT_EQ(published, 0) << text;
  EXPECT_NE(run("db-publish " + dir + "/a.pdr").first, 0);  // the name is taken
  const auto [listed, list] = run("db-list");
  EXPECT_EQ(listed, 0);
  EXPECT_NE(list.find(a.StreetName + "\tversion 1"), std::string::npos) << list;
  EXPECT_NE(list.find("b\tversion 1"), std::string::npos) << list;
  EXPECT_EQ(run("db-fetch '" + a.StreetName + "' " + dir + "/back.pdr").first, 0);
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(dir + "/back.pdr"), bytes(dir + "/a.pdr"));
  EXPECT_NE(run("db-fetch nowhere " + dir + "/none.pdr").first, 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.pdr"));
  std::filesystem::remove_all(dir);
}

TEST(StreetDatabaseConnection, APasswordInTheConnectionIsSeen) {
  const std::pair<const char*, bool> cases[] = {
      {"service=city", false},
      {"host=db.example port=5432 dbname=streets user=ivanov", false},
      {"host=db.example password=secret", true},
      {"host=db.example password=''", false},
      {"postgresql://ivanov@db.example/streets", false},
      {"postgresql://ivanov:secret@db.example/streets", true},
      {"host='unterminated", false},
  };
  for (const auto& [text, password] : cases) EXPECT_EQ(ConnectionHoldsPassword(text), password) << text;
}

// The program's side: a street opened from the database holds its lock until it is closed; another user
// gets a copy that is not linked; a save goes over the version the street was opened at.
TEST_F(StreetDatabaseTest, OpenedStreetsHoldTheirLockUntilClosed) {
  TStreetStructure street(nullptr, DefaultMarkingTable);
  MakeDemoStreet(street, 300, 4);
  TStreetDatabase(As("surveyor_a")).Publish(street, "Улица");
  testing::TAnsweringHolderUi uiA, uiB;
  TStreetsHolderModule holderA(uiA), holderB(uiB);
  TDatabaseStreets a(holderA), b(holderB);
  a.Connect(As("surveyor_a"));
  b.Connect(As("surveyor_b"));

  const TDatabaseStreets::TOpened mine = a.Open("Улица");
  ASSERT_TRUE(mine.Linked);
  TStreetStructure& opened = holderA.StreetAt(mine.Index);
  EXPECT_TRUE(opened.SaveToBytes() == street.SaveToBytes());
  EXPECT_EQ(a.LinkOf(opened)->Version, 1);

  const TDatabaseStreets::TOpened copy = b.Open("Улица");
  EXPECT_FALSE(copy.Linked);
  EXPECT_EQ(copy.LockHolder, "surveyor_a");
  EXPECT_FALSE(b.LinkOf(holderB.StreetAt(copy.Index)));
  EXPECT_THROW(b.Save(holderB.StreetAt(copy.Index)), EUlitsaError);

  opened.StreetFinish = "Конец";
  opened.Modified = true;
  EXPECT_EQ(a.Save(opened), 2);
  EXPECT_FALSE(opened.Modified);
  EXPECT_EQ(a.LinkOf(opened)->Version, 2);
  // Closed, the street gives its lock up, and B may now open it for editing.
  holderA.CloseStreet(mine.Index, true);
  EXPECT_EQ(TStreetDatabase(As("gis_user")).List().at(0).LockHolder, "");
  const TDatabaseStreets::TOpened now = b.Open("Улица");
  EXPECT_TRUE(now.Linked);
  EXPECT_EQ(b.LinkOf(holderB.StreetAt(now.Index))->Version, 2);
  EXPECT_THROW(b.Open("Нет такой"), EUlitsaError);
  EXPECT_EQ(holderB.Count(), 2);  // a street that is not there adds nothing
}

}  // namespace
}  // namespace ulitsa
