#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "demo/DemoStreet.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/GisExport.h"
#include "model/StreetStructure.h"
#include "session/BackgroundJob.h"

using namespace ulitsa;
using namespace ulitsa::testing;
namespace fs = std::filesystem;

namespace {

// A worker-thread runner that cancels its job at its first progress report when asked to.
class TCancellingRunner : public TThreadJobRunner {
 public:
  bool Cancel = false;
  std::atomic<double> Last{0};
  std::atomic<int> ReportsAfterCancel{0};
  const TStreetStructure* Read = nullptr;
  TCancellingRunner() {
    Starting = [this](TJob& job) {
      Read = StreetInUse();
      job.ProgressObserver = [this](TJob& j, double f) {
        Last = f;
        if (j.Cancelled()) ++ReportsAfterCancel;
        if (Cancel) j.Cancel();
      };
    };
  }
};

size_t FilesIn(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

class ExportJobTest : public ScratchDirTest {};

}  // namespace

// Shapefiles and GeoPackage exported as a job on a worker thread: a cancelled export stops at its first
// report and takes away every file it began; a completed one reports its way through and leaves them.
TEST_F(ExportJobTest, ACancelledExportLeavesNoFiles) {
  TStreetStructure street;
  MakeDemoStreet(street, 30000, 2);
  struct TCase {
    TGisFormat Format;
    std::string Target;
  };
  for (const TCase& c : {TCase{TGisFormat::Shapefile, (Dir / "Street_").string()},
                         TCase{TGisFormat::GeoPackage, (Dir / "street.gpkg").string()}}) {
    SCOPED_TRACE(c.Target);
    const auto exportTo = [&](IGisExporter& out) {
      if (c.Format == TGisFormat::Shapefile)
        ExportShapefiles(street, out);
      else
        ExportAllKinds(street, out, c.Format);
    };
    const size_t expected =
        c.Format == TGisFormat::Shapefile
            ? static_cast<size_t>(street.ItemList(TKind::RoadWay).Count() + street.ItemList(TKind::Bort).Count() +
                                  street.ItemList(TKind::Kolod).Count())
            : static_cast<size_t>(street.ItemCount());
    TCancellingRunner runner;
    runner.Cancel = true;
    EXPECT_THROW(ExportAsJob(&runner, "export", street, c.Format, c.Target, expected, exportTo), EJobCancelled);
    EXPECT_EQ(runner.Read, &street);
    EXPECT_GT(runner.Last.load(), 0.0);
    EXPECT_EQ(runner.ReportsAfterCancel.load(), 0) << "the export went on after the cancel";
    EXPECT_EQ(FilesIn(Dir), 0u);

    runner.Cancel = false;
    ExportAsJob(&runner, "export", street, c.Format, c.Target, expected, exportTo);
    EXPECT_GT(runner.Last.load(), 0.5);
    EXPECT_GT(FilesIn(Dir), 0u);
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
}
