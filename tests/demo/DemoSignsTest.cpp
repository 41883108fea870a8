// The demo street's signs: several kinds of signs from the shipped library, two or three plates on some
// supports, and their report through the command-line tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/BinaryStream.h"
#include "cli/CliSupport.h"
#include "demo/DemoStreet.h"
#include "items/ZnakItem.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "reports/ZnakReports.h"

using namespace ulitsa;
using namespace ulitsa::clitest;

namespace {

// The library and the sign data of the data tree, as the tool reads them.
struct TShippedSigns {
  // Both setters install objects for the whole process. They must be in place before the street is
  // loaded and reported here, because this test compares its own report with the tool's.
  TShippedSigns() {
    const fs::path data = fs::path(ULITSA_SOURCE_DIR) / "data/DataFiles";
    SetSignLibrary(std::make_unique<TNamedMetafileLib>(
        TNamedMetafileLib::FromDirectory(data / "DefaultDirs/Каталог библиотеки метафайлов", {})));
    SetSignData(std::make_unique<TSignData>(TSignData::FromDirectory(data / "Знаки")));
  }
  // Takes both away again, so that later tests in the same program don't start with the shipped
  // library by accident.
  ~TShippedSigns() {
    SetSignLibrary(nullptr);
    SetSignData(nullptr);
  }
};

}  // namespace

TEST_F(CliTest, DemoSignsComeFromTheLibraryAndTheirReportIsWhatTheTableWindowSaves) {
  TShippedSigns shipped;
  ASSERT_EQ(Run("demo street.pdr --points 4000").Status, 0);
  // The tool reads the street file written by the run before it, so the order of the two runs
  // matters.
  TRun r = Run("report street.pdr znak table.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;

  TStreetStructure street(nullptr, ToolsMarkingTable);
  TReadStream in = TReadStream::FromFile(Dir / "street.pdr");
  street.LoadFromStream(in);
  std::set<std::string> numbers;
  // Both sets gather over the whole street and are judged after the loop: supports with 1, 2, 2
  // and 3 plates would give {1, 2, 3}, which holds the 2 and the 3 asked for.
  std::set<size_t> plateCounts;
  for (TAbstractItem* it : street.ItemList(TZnakItem::kTag).All()) {
    auto* sign = static_cast<TZnakItem*>(it);
    plateCounts.insert(sign->Plates.size());
    EXPECT_FALSE(sign->SupportKind.empty());
    for (const auto& p : sign->Plates) {
      EXPECT_GE(p->LibIndex, 0) << p->LibName << " is a picture of the library";
      EXPECT_FALSE(p->PlateDescription().empty()) << p->PlateNumber();
      EXPECT_GT(p->PlateArea(), 0) << p->PlateNumber();
      numbers.insert(p->PlateNumber());
    }
  }
  EXPECT_GE(numbers.size(), 6u);
  EXPECT_TRUE(plateCounts.count(2) && plateCounts.count(3)) << "two and three plates on some supports";

  // The expected report is built in this process from the same saved street, with the signs in
  // list order, so the tool's file can be compared byte for byte.
  const TReportList expected = ZnakReport(street, street.ItemList(TZnakItem::kTag).All());
  // Guards the comparison below from passing on two reports that are nearly empty.
  ASSERT_GT(expected.RowCount(), 10);
  EXPECT_EQ(ReadBytes(Dir / "table.txt"), expected.SavedBytes());
  EXPECT_EQ(r.Out, "table.txt: Отчет по дорожным знакам, " + std::to_string(expected.RowCount()) + " rows\n");
}
