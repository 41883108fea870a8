#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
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
    const std::string table = "ulitsa.k_" + [&] {
      std::string t;
      for (char c : std::string_view(KindByTag(tag).Ident))
        if (c != ' ') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    }();
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + table + " WHERE street = " + demoId),
              static_cast<double>(demo.ItemList(tag).All().size()))
        << table;
    if (!KindByTag(tag).Closed || demo.ItemList(tag).Empty()) continue;
    double area = 0;
    for (TAbstractItem* it : demo.ItemList(tag).All()) area += dynamic_cast<TPolygonItem&>(*it).Area();
    const double gis = Scalar("SELECT sum(ST_Area(geom)) FROM " + table + " WHERE street = " + demoId);
    EXPECT_NEAR(gis, area, 1e-9 * area) << table;
  }
  // Each kind is a layer under its display name too, with its report's fields as columns: the first roadway's
  // row holds its report cells.
  {
    const int tag = TagOf(TKind::RoadWay);
    const std::vector<std::string> names = KindAttributeNames(tag);
    ASSERT_FALSE(names.empty());
    const TKindReportDef* def = nullptr;
    for (const TKindReportDef& d : KindReports())
      if (d.Tag == tag && !def) def = &d;
    ASSERT_NE(def, nullptr);
    TAbstractItem* first = demo.ItemList(tag).Items(0);
    const TReportList report = def->Build(demo, {first});
    ASSERT_GE(report.Text().size(), 4u);
    const std::vector<std::string> cells = report.Cells(3);
    pqxx::connection c(As("gis_user"));
    pqxx::nontransaction n(c);
    std::string select = "SELECT ";
    for (size_t i = 0; i < names.size(); ++i) select += (i ? ", " : "") + n.quote_name(names[i]);
    const pqxx::result r = n.exec_params(select + " FROM ulitsa." + n.quote_name(std::string(KindByTag(tag).Name)) +
                                             " WHERE street = " + demoId + " AND item_id = $1",
                                         first->Id);
    ASSERT_EQ(r.size(), 1u);
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
      EXPECT_EQ(r[0][static_cast<int>(i)].as<std::string>(""), cells[i]) << names[i];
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
      for (TAbstractItem* it : street.ItemList(tag).All()) it->SetGroupName(name);
    db.Publish(street, name);
    EXPECT_TRUE(db.Fetch(name) == street.SaveToBytes()) << name;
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
