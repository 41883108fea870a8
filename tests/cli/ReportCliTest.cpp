// ulitsa-cli report: the kind report of every item of a kind, saved as a table window saves it.
#include <gtest/gtest.h>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "cli/CliSupport.h"
#include "demo/DemoStreet.h"
#include "items/AreaItems.h"
#include "reports/LinearReports.h"
#include "reports/ReportTestStreet.h"

using namespace ulitsa;
using namespace ulitsa::clitest;
using ulitsa::testing::MakeAxis;
using ulitsa::testing::MakeCurb;
using ulitsa::testing::MakeItem;
using ulitsa::testing::MakeItemOn;

namespace {

void SaveStreet(const TStreetStructure& s, const fs::path& p) { WriteFileAtomic(p, s.SaveToBytes()); }

std::vector<uint8_t> Cp1251Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  const std::string bytes = Utf8ToCp1251(text);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The dictionary the tool reads from the data tree beside it.
struct TShippedCurbWidths {
  TShippedCurbWidths() {
    SetCurbWidthDictionary(std::make_unique<TCurbWidthDictionary>(TCurbWidthDictionary::FromFile(
        fs::path(ULITSA_SOURCE_DIR) / "data/DataFiles/DefaultDirs/Каталог словарей/Ширина борта.txt")));
  }
  ~TShippedCurbWidths() { SetCurbWidthDictionary(nullptr); }
};

}  // namespace

TEST_F(CliTest, ReportWritesTheCurbTableOfEveryVisibleCurb) {
  TStreetStructure s(nullptr, ToolsMarkingTable);
  SetMainAxis(s, &MakeAxis(s, {{0, 0, 0}, {100, 0, 0}}, "Основная ось"));
  TAbstractItem* road = MakeItem(s, TRoadWayItem::kTag, {{10, 1, 0}, {30, 1, 0}, {30, 8, 0}, {10, 8, 0}});
  auto* a = dynamic_cast<TBortItem*>(MakeItemOn(s, TBortItem::kTag, {road->Points.Record(0), road->Points.Record(1)}));
  a->BortKind = "Гранитный";
  a->BortGost = "БР 100.30.15";
  a->SetComment("камень #1");
  s.GroupTable = {"Скрытые=OFF"};
  MakeCurb(s, {{0, 20, 0}, {10, 20, 0}}).SetGroupName("Скрытые");
  TBortItem& b = MakeCurb(s, {{50, -2, 0}, {56, -10, 0}});
  b.SetComment2("проверить");
  SaveStreet(s, Dir / "street.pdr");

  TRun r = Run("report street.pdr bort table.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "table.txt: Таблица борта, 2 rows\n");
  EXPECT_EQ(ReadBytes(Dir / "table.txt"),
            Cp1251Lines({"Ось#Сторона#Начало#Конец#Длина#Тип#Марка#Площадь в плане#Примечание",
                         "Основная ось#нечет.# 10.0# 30.0# 20.0#Гранитный#БР 100.30.15#  3.0#камень №1;Проезжая часть",
                         "Основная ось#чет.# 50.0# 56.0# 10.0###  0.0#<<проверить>>"}));
}

TEST_F(CliTest, ReportOfTheDemoStreetIsWhatTheTableWindowSaves) {
  ASSERT_EQ(Run("demo street.pdr --points 4000").Status, 0);
  TRun r = Run("report street.pdr bort table.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;

  TShippedCurbWidths widths;
  TStreetStructure street(nullptr, ToolsMarkingTable);
  TReadStream in = TReadStream::FromFile(Dir / "street.pdr");
  street.LoadFromStream(in);
  const TReportList expected = BortReport(street, street.ItemList(TBortItem::kTag).All());
  ASSERT_GT(expected.RowCount(), 10);
  EXPECT_EQ(ReadBytes(Dir / "table.txt"), expected.SavedBytes());
  EXPECT_EQ(r.Out, "table.txt: Таблица борта, " + std::to_string(expected.RowCount()) + " rows\n");
}

TEST_F(CliTest, ReportListNamesTheReportsAndRefusesWhatFitsNone) {
  ASSERT_EQ(Run("demo street.pdr --points 500").Status, 0);
  TRun list = Run("report street.pdr --list");
  ASSERT_EQ(list.Status, 0) << list.Err;
  EXPECT_NE(list.Out.find("bort: Таблица борта\n"), std::string::npos) << list.Out;
  // One "key: title" a line.
  EXPECT_EQ(ParseInfo(list.Out).count("bort"), 1u);

  for (const char* args : {"report street.pdr", "report street.pdr bort", "report street.pdr nothing t.txt",
                           "report street.pdr bort t.txt more", "report street.pdr --list bort"}) {
    TRun bad = Run(args);
    EXPECT_EQ(bad.Status, 2) << args;
    EXPECT_NE(bad.Err.find("Usage: ulitsa-cli"), std::string::npos) << args << ": " << bad.Err;
  }
  EXPECT_NE(Run("report street.pdr nothing t.txt").Err.find("--list"), std::string::npos);
  EXPECT_FALSE(fs::exists(Dir / "t.txt"));

  TRun missing = Run("report nowhere.pdr bort t.txt");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("nowhere.pdr"), std::string::npos) << missing.Err;
  TRun unwritable = Run("report street.pdr bort no/such/folder/t.txt");
  EXPECT_EQ(unwritable.Status, 1);
  EXPECT_NE(unwritable.Err.find("t.txt"), std::string::npos) << unwritable.Err;
}
