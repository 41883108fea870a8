/*
 * Exports small streets as shapefiles and reads the results back in three independent ways: a
 * Python script that prints the facts of the files as text lines, the GDAL library, and the
 * ogrinfo program. The fixture owns the street and a scratch folder; a test fills the street,
 * calls Export once and only then reads the files. The script's lines are compared whole, so
 * sizes, offsets, point order and field texts are all fixed exactly. A change in the order or
 * number of exported items therefore shifts the expected numbers of the records after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exchange/ExchangeTestSupport.h"
#include "exchange/GisExport.h"
#include "items/AreaItems.h"
#include "items/LinearItems.h"
#include "items/PointObjects.h"
#include "support/Files.h"

using namespace ulitsa;
using namespace ulitsa::testing;
namespace fs = std::filesystem;

namespace {

// Built from the source folder given at compile time, so the tests do not depend on the directory
// they are run from.
const std::string kSecondReader = std::string(ULITSA_SOURCE_DIR) + "/tests/exchange/read_shapefile.py";

// The layer as the byte-level reader of the tests sees it, one line a fact.
std::vector<std::string> SecondReader(const fs::path& base) {
  // The base path has no extension, since the script opens several files of the layer. Its error
  // output is caught too and appears in the failure message.
  const TCommandOutput out = RunCommand("python3 '" + kSecondReader + "' '" + base.string() + "'");
  EXPECT_EQ(out.Status, 0) << out.Text;
  return OutputLines(out.Text);
}

// Compares whole lines, so an expected text that is only the beginning of a longer line is not
// found.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ShapefileExportTest : public ScratchDirTest {
 protected:
  // The exporter is destroyed when this method returns, so the readers open the files only after
  // it has finished with them. The layers' names follow the prefix, as in "Street_Road".
  void Export() {
    auto out = MakeOgrExporter(TGisFormat::Shapefile, (Dir / "Street_").string());
    ExportShapefiles(Street, *out);
  }
  TStreetStructure Street;
};

// The extension is cut off and an underscore put in its place; an empty path still gives a usable
// prefix of one underscore.
TEST(ShapefileBaseTest, ReplacesTheExtensionByAnUnderscore) {
  EXPECT_EQ(ShapefileBase("/data/Street.pdr"), "/data/Street_");
  EXPECT_EQ(ShapefileBase("Ленина.pdr"), "Ленина_");
  EXPECT_EQ(ShapefileBase(""), "_");
}

// Two roadways (one drawn counter-clockwise, one clockwise and switched off by its group), one roadway
// whose points lie on a line and a one-point curb (neither makes a shape), one curb and two manholes
// (one switched off): what both
// readers find, from the bytes up.
TEST_F(ShapefileExportTest, RoadBortAndKolodLayersHoldTheShapesAndTheirCyrillicFields) {
  Street.StreetName = "ул. Ленина";
  auto* ccw = Make<TRoadWayItem>(Street, {{500000, 6000000}, {500010, 6000000}, {500010, 6000005}, {500000, 6000005}});
  ccw->Material = "Асфальтобетон";
  ccw->PasspCategory = "Б";
  ccw->SetGroupName("Дорога");
  ccw->SetComment("первый");
  ccw->SetComment2("второй");
  auto* cw = Make<TRoadWayItem>(Street, {{500020, 6000000}, {500020, 6000004}, {500023, 6000004}, {500023, 6000000}});
  // An item switched off is still exported: this roadway is expected as record 2 and row 1.
  cw->Active = false;
  Make<TRoadWayItem>(Street, {{500030, 6000000}, {500031, 6000000}, {500032, 6000000}});
  // Placed before the good curb on purpose: the skipped item must use up no number, so the good
  // curb is still record 1 and row 0.
  Make<TBortItem>(Street, {{500040, 6000000}});
  // Quarters and halves are exact in binary, so the coordinates can be compared as text after the
  // round trip.
  auto* curb = Make<TBortItem>(Street, {{500000.25, 6000000.5}, {500010.5, 6000000.5}, {500012, 6000003}});
  curb->BortGost = "БР 100.30.15";
  auto* manhole = Make<TKolodItem>(Street, {{500001.5, 6000002}});
  manhole->Owner = "Водоканал";
  manhole->SetGroupName("Колодцы");
  Make<TKolodItem>(Street, {{500003, 6000007.25}})->Active = false;
  Export();

  const std::vector<std::string> road = SecondReader(Dir / "Street_Road");
  EXPECT_TRUE(Has(road, "cpg: 1251"));
  EXPECT_TRUE(Has(road, std::string("prj: ") + kSurveyProjection));
  // The sizes count 16-bit words: a header of 50, then two records of 4 + 64 each, 50 + 2 * 68 =
  // 186 words or 372 bytes.
  EXPECT_TRUE(Has(road, "shp: code 9994 version 1000 type 5 words 186 size 372"));
  // The box reaches X 500023 because the switched-off roadway counts, and not 500032, because the
  // roadway on a straight line is left out.
  EXPECT_TRUE(Has(road, "shp bbox: 500000 6000000 500023 6000005"));
  // The index has the same header and 4 words for each record, 50 + 2 * 4 = 58, and must repeat
  // the box of the main file.
  EXPECT_TRUE(Has(road, "shx: words 58 size 116 bbox 500000 6000000 500023 6000005"));
  // Both rings clockwise (negative area), closed, five points: 48 + 16 * 5 bytes = 64 words.
  EXPECT_TRUE(Has(road,
                  "record 1: type 5 at 50 words 64 index 50 64 parts 0 areas -50 points 500000,6000000 "
                  "500000,6000005 500010,6000005 500010,6000000 500000,6000000"))
      << ::testing::PrintToString(road);
  // Already clockwise, so its order is kept and only the closing point is added. It starts where
  // the first record ends, 50 + 68 = 118.
  EXPECT_TRUE(Has(road,
                  "record 2: type 5 at 118 words 64 index 118 64 parts 0 areas -12 points 500020,6000000 "
                  "500020,6000004 500023,6000004 500023,6000000 500020,6000000"))
      << ::testing::PrintToString(road);
  // The encoding is marked twice, in the table itself and in the ".cpg" beside it, and both marks
  // are checked.
  EXPECT_TRUE(Has(road, "dbf code page: 201"));
  EXPECT_TRUE(Has(road, "dbf fields: Street:C254 Group:C254 Comment:C254 Comment2:C254 Material:C254 PspCat:C254"));
  EXPECT_TRUE(Has(road, "row 0: ул. Ленина|Дорога|первый|второй|Асфальтобетон|Б"));
  EXPECT_TRUE(Has(road, "row 1: ул. Ленина|||||"));
  // A skipped shape must leave no table row either, because shapes and rows are matched by their
  // position.
  EXPECT_FALSE(Has(road, "row 2: ул. Ленина|||||"));

  const std::vector<std::string> bort = SecondReader(Dir / "Street_Bort");
  // Three points make 48 + 16 * 3 = 96 bytes, or 48 words; with both headers that is 50 + 4 + 48 =
  // 102.
  EXPECT_TRUE(Has(bort, "shp: code 9994 version 1000 type 3 words 102 size 204"));
  EXPECT_TRUE(Has(bort,
                  "record 1: type 3 at 50 words 48 index 50 48 parts 0 points 500000.25,6000000.5 "
                  "500010.5,6000000.5 500012,6000003"))
      << ::testing::PrintToString(bort);
  EXPECT_TRUE(Has(bort, "dbf fields: Street:C254 Group:C254 Comment:C254 Comment2:C254 Gost:C254"));
  EXPECT_TRUE(Has(bort, "row 0: ул. Ленина||||БР 100.30.15"));
  EXPECT_FALSE(std::any_of(bort.begin(), bort.end(), [](const std::string& l) { return l.rfind("row 1:", 0) == 0; }));

  // Manholes are points of 10 words each: the second one's index offset is 50 + 4 + 10.
  const std::vector<std::string> kolod = SecondReader(Dir / "Street_Kolod");
  // Two points of 4 + 10 words after the header: 50 + 2 * 14 = 78.
  EXPECT_TRUE(Has(kolod, "shp: code 9994 version 1000 type 1 words 78 size 156"));
  EXPECT_TRUE(Has(kolod, "shp bbox: 500001.5 6000002 500003 6000007.25"));
  EXPECT_TRUE(Has(kolod, "record 1: type 1 at 50 words 10 index 50 10 points 500001.5,6000002"))
      << ::testing::PrintToString(kolod);
  EXPECT_TRUE(Has(kolod, "record 2: type 1 at 64 words 10 index 64 10 points 500003,6000007.25"))
      << ::testing::PrintToString(kolod);
  EXPECT_TRUE(Has(kolod, "dbf fields: Street:C254 Group:C254 Comment:C254 Comment2:C254 Owner:C254"));
  EXPECT_TRUE(Has(kolod, "row 0: ул. Ленина|Колодцы|||Водоканал"));
  EXPECT_TRUE(Has(kolod, "row 1: ул. Ленина||||"));
  EXPECT_EQ(std::count_if(kolod.begin(), kolod.end(), [](const std::string& l) { return l.rfind("row ", 0) == 0; }), 2);

  // GDAL reads the same: the Cyrillic through the ".cpg", the rings clockwise as the format has them.
  TOgrRead ds(Dir / "Street_Road.shp");
  ASSERT_TRUE(ds.Ok());
  OGRLayerH layer = ds.Layer(0);
  ASSERT_EQ(OGR_L_GetFeatureCount(layer, TRUE), 2);
  OGRFeatureH f = OGR_L_GetNextFeature(layer);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(OGR_F_GetFieldAsString(f, OGR_F_GetFieldIndex(f, "Street")), "ул. Ленина");
  EXPECT_STREQ(OGR_F_GetFieldAsString(f, OGR_F_GetFieldIndex(f, "Material")), "Асфальтобетон");
  OGRGeometryH g = OGR_F_GetGeometryRef(f);
  // GDAL gives the area without a sign, so the direction of the ring is checked by its second
  // point below.
  EXPECT_NEAR(OGR_G_Area(g), 50, 1e-9);
  OGRGeometryH ring = OGR_G_GetGeometryRef(g, 0);
  ASSERT_EQ(OGR_G_GetPointCount(ring), 5);
  EXPECT_EQ(OGR_G_GetX(ring, 0), OGR_G_GetX(ring, 4));
  EXPECT_EQ(OGR_G_GetY(ring, 0), OGR_G_GetY(ring, 4));
  EXPECT_EQ(OGR_G_GetX(ring, 1), 500000);  // clockwise: north first
  EXPECT_EQ(OGR_G_GetY(ring, 1), 6000005);
  // The geometry and its ring belong to the feature, so it is destroyed only after the last look
  // at them.
  OGR_F_Destroy(f);
}

// A street without roadways, curbs or manholes: each layer has its files, a header alone with a zero bounding box,
// and a table with the fields and no record.
TEST_F(ShapefileExportTest, EmptyLayersHaveAHeaderWithAZeroBoxAndTheirFields) {
  Export();
  for (const auto& [layer, type, fields] : std::vector<std::tuple<std::string, int, std::string>>{
           {"Road", 5, "Street:C254 Group:C254 Comment:C254 Comment2:C254 Material:C254 PspCat:C254"},
           {"Bort", 3, "Street:C254 Group:C254 Comment:C254 Comment2:C254 Gost:C254"},
           {"Kolod", 1, "Street:C254 Group:C254 Comment:C254 Comment2:C254 Owner:C254"}}) {
    SCOPED_TRACE(layer);
    const std::vector<std::string> lines = SecondReader(Dir / ("Street_" + layer));
    // Without records both files end after the header, so the main file and the index have the
    // same size, 50 words.
    EXPECT_TRUE(Has(lines, "shp: code 9994 version 1000 type " + std::to_string(type) + " words 50 size 100"));
    EXPECT_TRUE(Has(lines, "shp bbox: 0 0 0 0"));
    EXPECT_TRUE(Has(lines, "shx: words 50 size 100 bbox 0 0 0 0"));
    EXPECT_TRUE(Has(lines, "dbf fields: " + fields));
    EXPECT_TRUE(Has(lines, "cpg: 1251"));
  }
}

// ogrinfo reads every layer without a warning (a projection or a table it could not make sense of).
TEST_F(ShapefileExportTest, OgrinfoReadsTheLayersWithoutAWarning) {
  Street.StreetName = "пр. Мира";
  Make<TRoadWayItem>(Street, {{0, 0}, {10, 0}, {10, 5}});
  Make<TBortItem>(Street, {{0, 0}, {10, 0}});
  Make<TKolodItem>(Street, {{3, 2}});
  Export();
  for (const char* layer : {"Street_Road.shp", "Street_Bort.shp", "Street_Kolod.shp"}) {
    // Warnings do not have to change the exit status, so the error output is joined to the text
    // and searched line by line.
    const TCommandOutput out = RunCommand("ogrinfo -al '" + (Dir / layer).string() + "'");
    EXPECT_EQ(out.Status, 0) << out.Text;
    for (const std::string& line : OutputLines(out.Text)) {
      // Searching backwards from position 0 can match only at the start of the line, so a field
      // value with this word inside does no harm.
      EXPECT_NE(line.rfind("Warning", 0), 0u) << line;
      EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
    }
    // Finding the Cyrillic name as it was set shows that ogrinfo also decodes the table by its
    // marked encoding.
    EXPECT_NE(out.Text.find("Street (String) = пр. Мира"), std::string::npos) << out.Text;
  }
}

}  // namespace
