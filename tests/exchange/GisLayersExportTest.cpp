#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "demo/DemoStreet.h"
#include "exchange/ExchangeTestSupport.h"
#include "exchange/GisExport.h"
#include "model/StreetStructure.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

struct TLayerSums {
  int Count = 0;
  double Area = 0;
};

// What the street should give: per kind with items, the usable items and the sum of the area measure.
std::map<int, TLayerSums> Expected(TStreetStructure& street) {
  std::map<int, TLayerSums> m;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TItemList& list = street.ItemList(tag);
    if (list.Empty()) continue;
    TLayerSums& sums = m[tag];
    for (TAbstractItem* it : list.All()) {
      if (it->Points.Empty()) continue;
      if (auto* poly = dynamic_cast<TPolygonItem*>(it)) sums.Area += poly->Area();
      ++sums.Count;
    }
  }
  return m;
}

// The area a feature's geometry encloses: a polygon's, or that of a closed line read back from DXF.
double GeometryArea(OGRGeometryH g) {
  if (!g) return 0;
  const OGRwkbGeometryType t = wkbFlatten(OGR_G_GetGeometryType(g));
  if (t == wkbPolygon || t == wkbMultiPolygon) return OGR_G_Area(g);
  if (t != wkbLineString || OGR_G_GetPointCount(g) < 4) return 0;
  double s = 0;
  for (int i = 0, n = OGR_G_GetPointCount(g); i + 1 < n; ++i)
    s += OGR_G_GetX(g, i) * OGR_G_GetY(g, i + 1) - OGR_G_GetX(g, i + 1) * OGR_G_GetY(g, i);
  return std::abs(s) / 2;
}

class GisLayersExportTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    MakeDemoStreet(Street, 2000);
    Street.StreetName = "Демо";
  }
  TStreetStructure Street;
};

// Every kind of the demo street is a GeoPackage layer named by the kind, with as many features as it has
// items and the same areas, the common fields filled in.
TEST_F(GisLayersExportTest, GeoPackageHoldsALayerPerKindWithItsFeaturesAndAreas) {
  const auto expected = Expected(Street);
  ASSERT_GT(expected.size(), 3u);
  ExportAllKinds(Street, *MakeOgrExporter(TGisFormat::GeoPackage, (Dir / "street.gpkg").string()),
                 TGisFormat::GeoPackage);
  TOgrRead ds(Dir / "street.gpkg");
  ASSERT_TRUE(ds.Ok());
  EXPECT_EQ(GDALDatasetGetLayerCount(ds.Dataset()), static_cast<int>(expected.size()));
  for (const auto& [tag, sums] : expected) {
    const std::string name = KindByTag(tag).Name;
    SCOPED_TRACE(name);
    OGRLayerH layer = ds.Layer(name);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(OGR_L_GetFeatureCount(layer, TRUE), sums.Count);
    double area = 0, areaField = 0;
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      EXPECT_STREQ(OGR_F_GetFieldAsString(f, OGR_F_GetFieldIndex(f, "Street")), "Демо");
      area += GeometryArea(OGR_F_GetGeometryRef(f));
      if (const int k = OGR_F_GetFieldIndex(f, "Area"); k >= 0) areaField += OGR_F_GetFieldAsDouble(f, k);
      OGR_F_Destroy(f);
    }
    if (KindByTag(tag).Closed) {
      EXPECT_NEAR(area, sums.Area, 1e-9 * sums.Area);
      EXPECT_NEAR(areaField, sums.Area, 1e-9 * sums.Area);
    }
  }
}

// DXF keeps one entity layer per kind (named by its ident) and the areas as closed outlines.
TEST_F(GisLayersExportTest, DxfPutsEveryKindOnItsOwnLayer) {
  const auto expected = Expected(Street);
  ExportAllKinds(Street, *MakeOgrExporter(TGisFormat::Dxf, (Dir / "street.dxf").string()), TGisFormat::Dxf);
  TOgrRead ds(Dir / "street.dxf");
  ASSERT_TRUE(ds.Ok());
  std::map<std::string, TLayerSums> read;
  std::map<std::string, std::string> styles;  // of the first entity of each layer
  OGRLayerH layer = ds.Layer(0);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    const std::string name = OGR_F_GetFieldAsString(f, OGR_F_GetFieldIndex(f, "Layer"));
    if (const char* style = OGR_F_GetStyleString(f); style && !styles.count(name)) styles[name] = style;
    TLayerSums& s = read[name];
    ++s.Count;
    s.Area += GeometryArea(OGR_F_GetGeometryRef(f));
    OGR_F_Destroy(f);
  }
  EXPECT_EQ(read.size(), expected.size());
  // The plan colours as DXF keeps them (the nearest of its indexed colours): the roadway's light grey fill,
  // the curb's blue line.
  auto rgb = [](const std::string& style, const char* key) {
    const size_t at = style.find(key);
    EXPECT_NE(at, std::string::npos) << style;
    const unsigned long v =
        at == std::string::npos ? 0 : std::stoul(style.substr(at + std::strlen(key), 6), nullptr, 16);
    return std::array<int, 3>{int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  };
  const auto road = rgb(styles["ROADWAY"], "BRUSH(fc:#");
  EXPECT_TRUE(road[0] == road[1] && road[1] == road[2] && road[0] > 180) << styles["ROADWAY"];
  const auto curb = rgb(styles["BORT"], "PEN(c:#");
  EXPECT_TRUE(curb[2] > curb[0] + 60 && curb[2] > curb[1] + 60) << styles["BORT"];
  for (const auto& [tag, sums] : expected) {
    std::string name;
    for (const char* c = KindByTag(tag).Ident; *c; ++c)
      if (*c != ' ') name += *c;
    SCOPED_TRACE(name);
    EXPECT_EQ(read[name].Count, sums.Count);
    if (KindByTag(tag).Closed) {
      EXPECT_NEAR(read[name].Area, sums.Area, 1e-9 * sums.Area);
    }
  }
}

}  // namespace
