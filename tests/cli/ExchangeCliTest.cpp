/*
 * Drives the built tool through export, import, transform and underlay, and checks exit statuses,
 * messages and the files left behind. Each test works in the fixture's own folder, where later
 * commands take the files of earlier ones, so the order of the Run calls matters. Streets are
 * compared through the kind and area lines of info, which KindLines picks out, while exported
 * files are opened through GDAL and underlays through TSubLayerFile.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/CliSupport.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/SubLayerFile.h"
#include "model/StreetStructure.h"

namespace ulitsa::clitest {
namespace {

using ExchangeCliTest = CliTest;
using ulitsa::testing::OutputLines;
using ulitsa::testing::WriteText;

// The "kind" and "area" lines of `info`.
std::map<std::string, std::string> KindLines(const std::string& info) {
  // rfind with position 0 can match only at the start, so it serves as a starts-with test. Lines
  // such as the name and the point count are dropped, as an exchange need not keep them.
  std::map<std::string, std::string> m;
  for (const auto& [k, v] : ParseInfo(info))
    if (k.rfind("kind ", 0) == 0 || k.rfind("area ", 0) == 0) m[k] = v;
  return m;
}

TEST_F(ExchangeCliTest, ExportsShapefilesGeoPackageAndDxf) {
  ASSERT_EQ(Run("demo d.pdr --points 1500").Status, 0);
  TRun shp = Run("export d.pdr out --format shp");
  ASSERT_EQ(shp.Status, 0) << shp.Err;
  EXPECT_EQ(shp.Out, "out/d_Road.shp\nout/d_Bort.shp\nout/d_Kolod.shp\n");
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
    EXPECT_TRUE(fs::exists(Dir / "out" / (std::string("d_Road") + ext))) << ext;
    EXPECT_TRUE(fs::exists(Dir / "out" / (std::string("d_Bort") + ext))) << ext;
  }
  ASSERT_EQ(Run("export d.pdr out --format gpkg").Status, 0);
  ASSERT_EQ(Run("export d.pdr out --format dxf").Status, 0);
  const TRun info = Run("info d.pdr");
  int kinds = 0;
  // Adds 1 for each "kind" line and 0 for each "area" line; the GeoPackage must have one layer for
  // each kind present.
  for (const auto& [k, v] : KindLines(info.Out)) kinds += k.rfind("kind ", 0) == 0;
  ulitsa::testing::TOgrRead gpkg(Dir / "out/d.gpkg");
  ASSERT_TRUE(gpkg.Ok());
  EXPECT_EQ(GDALDatasetGetLayerCount(gpkg.Dataset()), kinds);
  ulitsa::testing::TOgrRead dxf(Dir / "out/d.dxf");
  EXPECT_TRUE(dxf.Ok());

  // An unknown format counts as a wrong command line, hence 2 and not 1.
  const TRun bad = Run("export d.pdr out --format kml");
  EXPECT_EQ(bad.Status, 2);
}

// The demo street written as CAD text files and imported kind by kind into an empty street holds the same
// items and areas.
TEST_F(ExchangeCliTest, DemoStreetRoundTripsThroughCadText) {
  ASSERT_EQ(Run("demo d.pdr --points 1500").Status, 0);
  const TRun cad = Run("export d.pdr cad --format cad");
  ASSERT_EQ(cad.Status, 0) << cad.Err;
  TStreetStructure empty;
  WriteBytes(Dir / "e.pdr", empty.SaveToBytes());
  // r.pdr starts as a copy of the empty street and is both input and output of each import below,
  // so the kinds gather in it one after another.
  ASSERT_TRUE(fs::copy_file(Dir / "e.pdr", Dir / "r.pdr"));
  for (const std::string& file : OutputLines(cad.Out)) {
    std::string kind = fs::path(file).stem().string();
    // These file names differ from the kind names the import takes; other names are passed on as
    // they are.
    if (kind == "LI_Борт ПЧ") kind = "BORT";
    if (kind == "BI_Колодец") kind = "KOLOD";
    if (kind == "BI_Решетка") kind = "RESHET";
    if (kind == "T_Надписи") kind = "TXTLABEL";
    // The quotes keep a name with a space, such as that of the BORT file, one argument for the
    // shell.
    const TRun r = Run("import r.pdr '" + file + "' r.pdr --kind " + kind);
    ASSERT_EQ(r.Status, 0) << file << ": " << r.Err;
  }
  const auto original = KindLines(Run("info d.pdr").Out);
  const auto imported = KindLines(Run("info r.pdr").Out);
  // Equal sizes rule out additional lines in the imported street; the loop finds those that are
  // absent or changed.
  EXPECT_EQ(imported.size(), original.size());
  for (const auto& [k, v] : original) {
    const auto it = imported.find(k);
    EXPECT_TRUE(it != imported.end() && it->second == v)
        << k << ": " << v << " became " << (it == imported.end() ? "nothing" : it->second);
  }
}

TEST_F(ExchangeCliTest, TransformMovesTheStreetAndRefusesEqualSourcePoints) {
  ASSERT_EQ(Run("demo d.pdr --points 1500").Status, 0);
  // The source pair lies 100 apart towards the east and the target pair 200 apart towards the
  // north, which gives a scale of 2 and a turn of 90 degrees.
  const TRun t = Run("transform d.pdr t.pdr --from 0,0,100,0 --to 1000,2000,1000,2200");
  ASSERT_EQ(t.Status, 0) << t.Err;
  EXPECT_NE(t.Out.find("Масштаб: 2\n"), std::string::npos) << t.Out;
  EXPECT_NE(t.Out.find("Поворот: 90\n"), std::string::npos) << t.Out;
  const auto before = KindLines(Run("info d.pdr").Out);
  const auto after = KindLines(Run("info t.pdr").Out);
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [k, v] : before)
    if (k.rfind("area ", 0) == 0) {
      // Doubled lengths make areas four times as large. Both figures are rounded to 2 decimals, so
      // they may be off by 4 x 0.005 + 0.005 = 0.025, within the tolerance.
      EXPECT_NEAR(std::stod(after.at(k)), 4 * std::stod(v), 0.05) << k;
    }

  // Two equal source points have no distance or direction between them, so no scale or turn can be
  // derived.
  const TRun same = Run("transform d.pdr s.pdr --from 5,5,5,5 --to 0,0,1,1");
  EXPECT_EQ(same.Status, 1);
  EXPECT_NE(same.Err.find("совпадают"), std::string::npos) << same.Err;
  EXPECT_FALSE(fs::exists(Dir / "s.pdr"));
}

// A cut-short file stops the import before anything is written.
TEST_F(ExchangeCliTest, ImportOfACutShortFileWritesNothing) {
  TStreetStructure empty;
  WriteBytes(Dir / "e.pdr", empty.SaveToBytes());
  WriteText(Dir / "a.pll", "LWPolyLine\n2\n0;0;0;\n1;0;0;\n");
  // Announces 3 vertices but has 2. The sound a.pll is named first, so the test also shows that
  // what was already read from it is not written.
  WriteText(Dir / "b.pll", "LWPolyLine\n3\n0;0;0;\n1;0;0;\n");
  const TRun r = Run("import e.pdr a.pll b.pll out.pdr --kind BORT");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("b.pll"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(Dir / "out.pdr"));
  // The kind may be given as a number as well as by name.
  const TRun ok = Run("import e.pdr a.pll out.pdr --kind 7");
  ASSERT_EQ(ok.Status, 0) << ok.Err;
  EXPECT_EQ(ok.Out, "items: 1\n");
}

}  // namespace
}  // namespace ulitsa::clitest

namespace ulitsa::clitest {
namespace {

// A GeoTIFF of 300 x 200 pixels, red growing to the east, made through GDAL.
void WriteGeoTiff(const fs::path& path) {
  GDALAllRegister();
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 300, 200, 3, GDT_Byte, nullptr);
  ASSERT_NE(ds, nullptr);
  // The origin is the north-west corner and rows run south, hence the negative step. At 0.5 a
  // pixel the picture covers 150 x 100, so its opposite corner is 452150, 6164000.
  double gt[6] = {452000, 0.5, 0, 6164100, 0, -0.5};
  GDALSetGeoTransform(ds, gt);
  std::vector<uint8_t> band(300 * 200);
  for (int b = 1; b <= 3; ++b) {
    // Red is a step rather than a ramp: 0 for x below 150 and 255 from there on. The other two
    // bands are 40 throughout.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) band[static_cast<size_t>(y * 300 + x)] = b == 1 ? (x < 150 ? 0 : 255) : 40;
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b), GF_Write, 0, 0, 300, 200, band.data(), 300, 200, GDT_Byte, 0, 0),
              CE_None);
  }
  // Closing writes out what GDAL still holds in memory; before that the tool could find an
  // incomplete file.
  GDALClose(ds);
}

TEST_F(ExchangeCliTest, UnderlayFromAGeoTiffTakesItsCorners) {
  WriteGeoTiff(Dir / "o.tif");
  const TRun r = Run("underlay o.tif o.PdrSub");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The corners run south-west, north-west, north-east, south-east.
  EXPECT_EQ(r.Out, "size: 512x256\ncorners: 452000,6164000 452000,6164100 452150,6164100 452150,6164000\n");
  TSubLayerFile f((Dir / "o.PdrSub").string());
  ASSERT_EQ(f.Columns(0), 2);
  EXPECT_EQ(f.Columns(3), 1);
  const auto west = f.LoadTile(0, 0, 0), east = f.LoadTile(0, 1, 0);
  ASSERT_TRUE(west && east);
  // With 300 pixels stretched over 512, the red step at 150 falls at 256, the border of the two
  // tiles. Both samples lie well away from it, and the limits allow for small changes of colour.
  EXPECT_LT(west->Pixel(60, 100)[0], 30);
  EXPECT_GT(east->Pixel(200, 100)[0], 225);

  // Corners given on the command line take the place of those stored in the GeoTIFF.
  const TRun given = Run("underlay o.tif p.PdrSub --corners 0,0,0,10,20,10,20,0");
  ASSERT_EQ(given.Status, 0) << given.Err;
  EXPECT_NE(given.Out.find("corners: 0,0 0,10 20,10 20,0\n"), std::string::npos) << given.Out;
  EXPECT_EQ(Run("underlay missing.tif q.PdrSub").Status, 1);
}

}  // namespace
}  // namespace ulitsa::clitest
