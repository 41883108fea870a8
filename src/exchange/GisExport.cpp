/*
 * Writes a street's items as GIS layers through GDAL. ExportShapefiles and ExportAllKinds turn
 * items into features and feed them to an IGisExporter in a fixed order: BeginLayer, AddFeature
 * for the usable items, EndLayer, and Finish after the last layer. TOgrExporter carries this out
 * on GDAL datasets, while TJobGisExporter stands in front of it to report progress and notice
 * cancelling. ExportAsJob joins the two inside a job and removes the output when the job is
 * cancelled.
 */
#include "exchange/GisExport.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "items/AreaItems.h"
#include "items/LinearItems.h"
#include "items/PointObjects.h"
#include "model/StreetStructure.h"

namespace ulitsa {

const char kSurveyProjection[] =
    "PROJCS[\"PERM\",GEOGCS[\"GCS_PERM\",DATUM[\"D_PERM\",SPHEROID[\"WGS_1984\",6378137.0000,298.257223563]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]],PROJECTION[\"Gauss_Kruger\"],"
    "PARAMETER[\"False_Easting\",0],PARAMETER[\"False_Northing\",0],PARAMETER[\"Central_Meridian\",56.23494590],"
    "PARAMETER[\"Scale_Factor\",1],PARAMETER[\"Latitude_Of_Origin\",58.01632344],UNIT[\"Meter\",1]]";

std::string ShapefileBase(const std::string& streetFile) {
  // Only the last extension goes: "a.b.pdr" gives "a.b_".
  std::filesystem::path p(streetFile);
  return p.replace_extension().string() + "_";
}

namespace {

void RegisterGdal() {
  // GDAL's driver list is shared by the whole process, so it is filled once, even when exporters
  // are made on several threads.
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

[[noreturn]] void Fail(const std::string& what) {
  // GDAL keeps the last message until it is reset, so the text appended here is the latest one
  // since Open cleared it.
  const char* msg = CPLGetLastErrorMsg();
  throw EUlitsaError("GIS export: " + what + (msg && *msg ? std::string(": ") + msg : std::string()));
}

// Twice the signed area (positive: counter-clockwise, x east and y north).
double SignedArea2(const TXYZArray& ring) {
  // The shoelace sum. The index wraps round, so the ring may come with or without its first point
  // repeated at the end, as the extra edge adds 0. The unit square (0,0), (1,0), (1,1), (0,1)
  // gives 2.
  double s = 0;
  for (size_t i = 0, n = ring.size(); i < n; ++i) {
    const TXYZ& a = ring[i];
    const TXYZ& b = ring[(i + 1) % n];
    s += a.X * b.Y - b.X * a.Y;
  }
  return s;
}

OGRwkbGeometryType WkbOf(TGisGeometry g) {
  switch (g) {
    case TGisGeometry::Point: return wkbPoint;
    case TGisGeometry::LineString: return wkbLineString;
    case TGisGeometry::Polygon: break;
  }
  return wkbPolygon;
}

// Writes "#RRGGBB" and drops the alpha: 5, 5, 5 gives "#050505".
std::string HexColor(TColor c) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "#";
  for (uint8_t v : {ColorR(c), ColorG(c), ColorB(c)}) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

// Shapefiles get a dataset per layer, opened in BeginLayer and closed in EndLayer; the other
// formats use one dataset from the constructor until Finish. Layer is a handle that belongs to
// Dataset and must not be used after it is closed, so Close clears both.
class TOgrExporter final : public IGisExporter {
 public:
  TOgrExporter(TGisFormat format, std::string target) : Format(format), Target(std::move(target)) {
    RegisterGdal();
    if (Format != TGisFormat::Shapefile) Open(Target);
  }
  // Closes the dataset when an exception ends the export before Finish. ExportAsJob counts on
  // this, because it deletes the files afterwards.
  ~TOgrExporter() override {
    if (Dataset) GDALClose(Dataset);
  }
  TOgrExporter(const TOgrExporter&) = delete;
  TOgrExporter& operator=(const TOgrExporter&) = delete;

  void BeginLayer(const TGisLayer& layer) override {
    // Kept as a copy because AddFeature and EndLayer need the name, geometry and fields after this
    // call.
    Current = layer;
    if (Format == TGisFormat::Shapefile) {
      Open(Target + layer.Name + ".shp");
      // Tells the driver to store attribute text in Windows-1251; the ".cpg" file written in
      // EndLayer names the same code page.
      char* options[] = {const_cast<char*>("ENCODING=LDID/201"), nullptr};
      Layer = GDALDatasetCreateLayer(Dataset, layer.Name.c_str(), nullptr, WkbOf(layer.Geometry), options);
    } else if (Format == TGisFormat::Dxf) {
      // All DXF layers share this one OGR layer, made at the first call and reused later. EndLayer
      // therefore leaves Layer set for this format.
      if (!Layer) Layer = GDALDatasetCreateLayer(Dataset, "entities", nullptr, wkbUnknown, nullptr);
      return;  // the DXF layer is a field of every entity
    } else {
      Layer = GDALDatasetCreateLayer(Dataset, layer.Name.c_str(), nullptr, WkbOf(layer.Geometry), nullptr);
    }
    if (!Layer) Fail("cannot create the layer " + layer.Name);
    for (const TGisField& f : layer.Fields) {
      OGRFieldDefnH fd = OGR_Fld_Create(f.Name.c_str(), f.Real ? OFTReal : OFTString);
      // dBASE holds at most 254 characters in a character field.
      if (!f.Real && Format == TGisFormat::Shapefile) OGR_Fld_SetWidth(fd, 254);
      // TRUE lets the driver adapt a field it cannot store as asked. The layer takes its own copy
      // of the definition, so fd is destroyed on both outcomes, before Fail can throw.
      const OGRErr err = OGR_L_CreateField(Layer, fd, TRUE);
      OGR_Fld_Destroy(fd);
      if (err != OGRERR_NONE) Fail("cannot create the field " + f.Name);
    }
    // One transaction spans the layer's features, which spares GeoPackage a commit for each
    // insert. EndLayer must follow to commit it.
    if (Format == TGisFormat::GeoPackage) GDALDatasetStartTransaction(Dataset, FALSE);
  }

  void AddFeature(const TGisFeature& feature) override {
    // Layer is null before the first BeginLayer and, except in DXF, again after EndLayer.
    if (!Layer) throw EUlitsaError("GIS export: a feature outside a layer");
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(Layer));
    if (Format == TGisFormat::Dxf) {
      OGR_F_SetFieldString(f, OGR_F_GetFieldIndex(f, "Layer"), Current.Name.c_str());
      // Areas are filled hatches in their fill colour, the rest lines in theirs.
      const std::string colour = HexColor(feature.Color);
      const std::string style =
          Current.Geometry == TGisGeometry::Polygon ? "BRUSH(fc:" + colour + ")" : "PEN(c:" + colour + ")";
      OGR_F_SetStyleString(f, style.c_str());
    } else {
      // Values are matched to fields by position, so their order must be that of Current.Fields.
      // Surplus values are ignored and fields without a value stay unset.
      for (size_t i = 0; i < feature.Values.size() && i < Current.Fields.size(); ++i) {
        const int k = static_cast<int>(i);
        if (const auto* d = std::get_if<double>(&feature.Values[i]))
          OGR_F_SetFieldDouble(f, k, *d);
        else
          OGR_F_SetFieldString(f, k, std::get<std::string>(feature.Values[i]).c_str());
      }
    }
    // Hands the geometry over to the feature, so OGR_F_Destroy frees both and the geometry must
    // not be freed here.
    OGR_F_SetGeometryDirectly(f, MakeGeometry(feature));
    // The result is kept so that the feature is freed before Fail throws.
    const OGRErr err = OGR_L_CreateFeature(Layer, f);
    OGR_F_Destroy(f);
    if (err != OGRERR_NONE) Fail("cannot write a feature of " + Current.Name);
  }

  void EndLayer() override {
    if (Format == TGisFormat::GeoPackage) {
      if (GDALDatasetCommitTransaction(Dataset) != OGRERR_NONE) Fail("cannot write the layer " + Current.Name);
      Layer = nullptr;
    }
    if (Format != TGisFormat::Shapefile) return;
    // Closing makes GDAL finish the ".shp", ".shx" and ".dbf" files; the two side files come after
    // it. It also leaves Dataset free for the next layer's Open.
    Close();
    const std::string base = Target + Current.Name;
    WriteFileAtomic(base + ".cpg", {'1', '2', '5', '1'});
    // The - 1 leaves out the string's closing zero byte.
    std::vector<uint8_t> prj(kSurveyProjection, kSurveyProjection + sizeof kSurveyProjection - 1);
    prj.push_back('\r');
    prj.push_back('\n');
    WriteFileAtomic(base + ".prj", prj);
  }

  // For shapefiles EndLayer has already closed the last dataset, and Close does nothing when there
  // is none.
  void Finish() override { Close(); }

 private:
  void Open(const std::string& path) {
    const char* driverName = Format == TGisFormat::Shapefile    ? "ESRI Shapefile"
                             : Format == TGisFormat::GeoPackage ? "GPKG"
                                                                : "DXF";
    GDALDriverH driver = GDALGetDriverByName(driverName);
    if (!driver) throw EUlitsaError(std::string("GIS export: GDAL has no driver ") + driverName);
    std::error_code ec;
    std::filesystem::remove(path, ec);  // GeoPackage would add to an old file
    // Clears older messages, so that Fail does not blame this file for an earlier error.
    CPLErrorReset();
    // No raster size, no bands and no pixel type: this is how GDAL creates a dataset of vector
    // layers.
    Dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!Dataset) Fail("cannot create " + path);
  }
  void Close() {
    if (Dataset) GDALClose(Dataset);
    Dataset = nullptr;
    Layer = nullptr;
  }

  OGRGeometryH MakeGeometry(const TGisFeature& feature) const {
    if (Current.Geometry == TGisGeometry::Point) {
      OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
      if (!feature.Rings.empty() && !feature.Rings[0].empty())
        OGR_G_SetPoint_2D(g, 0, feature.Rings[0][0].X, feature.Rings[0][0].Y);
      return g;
    }
    if (Current.Geometry == TGisGeometry::LineString) {
      OGRGeometryH g = OGR_G_CreateGeometry(wkbLineString);
      if (!feature.Rings.empty())
        for (const TXYZ& p : feature.Rings[0]) OGR_G_AddPoint_2D(g, p.X, p.Y);
      return g;
    }
    // Shapefiles want the outer ring clockwise and the holes counter-clockwise; the others the reverse.
    const bool outerClockwise = Format == TGisFormat::Shapefile;
    OGRGeometryH g = OGR_G_CreateGeometry(wkbPolygon);
    for (size_t r = 0; r < feature.Rings.size(); ++r) {
      // A copy, because closing the ring may add a point.
      TXYZArray ring = feature.Rings[r];
      if (ring.empty()) continue;
      if (!SameXY(ring.front(), ring.back())) ring.push_back(ring.front());
      const bool clockwise = SignedArea2(ring) < 0;
      // For shapefiles the outer ring (r = 0) gives true and a hole false; for the other formats
      // the outer ring gives false and a hole true. A ring turning the wrong way is added back to
      // front below.
      const bool wantClockwise = (r == 0) == outerClockwise;
      OGRGeometryH lr = OGR_G_CreateGeometry(wkbLinearRing);
      if (clockwise == wantClockwise)
        for (const TXYZ& p : ring) OGR_G_AddPoint_2D(lr, p.X, p.Y);
      else
        for (auto it = ring.rbegin(); it != ring.rend(); ++it) OGR_G_AddPoint_2D(lr, it->X, it->Y);
      // The polygon takes over the ring, so lr is not freed here.
      OGR_G_AddGeometryDirectly(g, lr);
    }
    return g;
  }

  TGisFormat Format;
  std::string Target;
  GDALDatasetH Dataset = nullptr;
  OGRLayerH Layer = nullptr;
  TGisLayer Current;
};

// The contour's drawn polyline, closed for the closed kinds; empty when it makes no polygon (fewer than
// three distinct points or no area) or no line (fewer than two distinct points).
TXYZArray UsableContour(TAbstractItem& item, bool closed) {
  // The polyline has to be brought up to date first, since curves and splines are exported as
  // their drawn points.
  item.Points.UpdatePolyline();
  TXYZArray pts;
  for (const TXYZ& p : item.Points.Polyline)
    if (pts.empty() || !SameXY(pts.back(), p)) pts.push_back(p);
  // Neighbouring points with the same X and Y have been merged by now. The end point is taken off
  // for the count of three and then put back: A, A, B, C, A becomes A, B, C and leaves as A, B, C,
  // A. Points on one line, such as (0,0), (1,1), (2,2), have area 0 and give an empty result,
  // which callers take as "skip this item".
  if (closed) {
    if (pts.size() > 1 && SameXY(pts.front(), pts.back())) pts.pop_back();
    if (pts.size() < 3 || SignedArea2(pts) == 0) return {};
    pts.push_back(pts.front());
  } else if (pts.size() < 2) {
    return {};
  }
  return pts;
}

TGisValue Text(const std::string& s) { return TGisValue(std::in_place_type<std::string>, s); }

}  // namespace

std::unique_ptr<IGisExporter> MakeOgrExporter(TGisFormat format, const std::string& target) {
  return std::make_unique<TOgrExporter>(format, target);
}

void TJobGisExporter::BeginLayer(const TGisLayer& layer) {
  Layers_.push_back(layer.Name);
  Job.CheckCancelled();
  Out.BeginLayer(layer);
}

void TJobGisExporter::AddFeature(const TGisFeature& feature) {
  Out.AddFeature(feature);
  // Reports at features 256, 512 and so on, and not at all when Expected is 0. The factor leaves
  // the last 5% for closing the files: 256 of 1000 gives about 0.243.
  if ((++Done & 255) == 0 && Expected > 0)
    Job.SetProgress(0.95 * static_cast<double>(Done) / static_cast<double>(Expected));
}

void TJobGisExporter::Finish() {
  // The last chance to cancel before the files are completed.
  Job.CheckCancelled();
  Out.Finish();
}

void ExportAsJob(IJobRunner* runner, const std::string& title, const TStreetStructure& street, TGisFormat format,
                 const std::string& target, size_t expected, const std::function<void(IGisExporter&)>& exportTo) {
  // Lives outside the job because the exporter that collects the names is gone by the time the
  // outer handler deletes files.
  std::vector<std::string> layers;
  try {
    RunJob(
        runner, title,
        [&](TJob& job) {
          // Declared before tracked, which holds a reference to it and so must be destroyed first.
          auto out = MakeOgrExporter(format, target);
          TJobGisExporter tracked(job, *out, expected);
          try {
            exportTo(tracked);
          } catch (const EJobCancelled&) {
            // Copied out before the rethrow destroys tracked.
            layers = tracked.Layers();
            throw;  // the exporter closes its files first
          }
        },
        &street);
  } catch (const EJobCancelled&) {
    // Errors are ignored, since some of these files may never have been created. Failures other
    // than a cancel do not come through here.
    std::error_code ec;
    if (format != TGisFormat::Shapefile)
      std::filesystem::remove(target, ec);
    else
      for (const std::string& layer : layers)
        for (const char* ext : {".shp", ".shx", ".dbf", ".cpg", ".prj"})
          std::filesystem::remove(target + layer + ext, ec);
    throw;
  }
}

// The three layers are begun even when the street has no such items, so an empty list still gives
// an empty layer.
void ExportShapefiles(TStreetStructure& street, IGisExporter& out) {
  const std::vector<TGisField> common = {{"Street"}, {"Group"}, {"Comment"}, {"Comment2"}};
  auto fields = [&](std::initializer_list<const char*> own) {
    std::vector<TGisField> f = common;
    for (const char* n : own) f.push_back({n});
    return f;
  };
  // The order must match common, and each layer below adds its own values in the order of its own
  // field names.
  auto values = [&](const TAbstractItem& it) {
    return std::vector<TGisValue>{Text(street.StreetName), Text(it.GroupName()), Text(it.Comment()),
                                  Text(it.Comment2())};
  };

  out.BeginLayer({"Road", TGisGeometry::Polygon, fields({"Material", "PspCat"})});
  for (TAbstractItem* it : street.ItemList(TKind::RoadWay).All()) {
    auto* road = dynamic_cast<TRoadWayItem*>(it);
    TGisFeature f;
    // The contour is closed here; an empty one marks an item that makes no polygon, and the next
    // line skips it.
    f.Rings.push_back(UsableContour(*it, true));
    if (!road || f.Rings[0].empty()) continue;
    f.Values = values(*it);
    f.Values.push_back(Text(road->Material));
    f.Values.push_back(Text(road->PasspCategory));
    out.AddFeature(f);
  }
  out.EndLayer();

  out.BeginLayer({"Bort", TGisGeometry::LineString, fields({"Gost"})});
  for (TAbstractItem* it : street.ItemList(TKind::Bort).All()) {
    auto* curb = dynamic_cast<TBortItem*>(it);
    TGisFeature f;
    f.Rings.push_back(UsableContour(*it, false));
    if (!curb || f.Rings[0].empty()) continue;
    f.Values = values(*it);
    f.Values.push_back(Text(curb->BortGost));
    out.AddFeature(f);
  }
  out.EndLayer();

  out.BeginLayer({"Kolod", TGisGeometry::Point, fields({"Owner"})});
  for (TAbstractItem* it : street.ItemList(TKind::Kolod).All()) {
    auto* manhole = dynamic_cast<TKolodItem*>(it);
    if (!manhole || it->Points.Empty()) continue;  // a manhole without its point has no place to show
    TGisFeature f;
    f.Rings.push_back({it->Points.GetPoint(0)});
    f.Values = values(*it);
    f.Values.push_back(Text(manhole->Owner));
    out.AddFeature(f);
  }
  out.EndLayer();
  out.Finish();
}

namespace {
// The exporter above uses the colour only for DXF. Items that are neither areas nor curbs get a
// near black.
TColor PlanColor(TAbstractItem& it) {
  if (auto* area = dynamic_cast<TAreaItem*>(&it)) return area->FillColor();
  if (auto* curb = dynamic_cast<TBortItem*>(&it)) return curb->Color;
  return MakeColor(5, 5, 5, 255);
}

std::string DxfLayerName(const TKindInfo& kind) {
  std::string name;
  for (const char* c = kind.Ident; *c; ++c)
    if (*c != ' ') name += *c;
  return name;
}
}  // namespace

void ExportAllKinds(TStreetStructure& street, IGisExporter& out, TGisFormat format) {
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TItemList& list = street.ItemList(tag);
    if (list.Empty()) continue;
    const TKindInfo& kind = list.KindClass();
    const bool area = kind.Closed;
    // Closed wins over the point test. A kind not marked PointLike still counts as a point kind
    // when a single point is enough for it, so only its first point is exported.
    const bool point = !area && (kind.PointLike || kind.MinPointCount <= 1);
    TGisLayer layer;
    layer.Name = format == TGisFormat::Dxf ? DxfLayerName(kind) : std::string(kind.Name);
    layer.Geometry = area ? TGisGeometry::Polygon : point ? TGisGeometry::Point : TGisGeometry::LineString;
    layer.Fields = {{"Street"}, {"Group"}, {"Comment"}, {"Comment2"}};
    // At most one measure is added, after the four common fields; the values below keep that
    // order.
    if (area) layer.Fields.push_back({"Area", true});
    if (!area && !point) layer.Fields.push_back({"Length", true});
    out.BeginLayer(layer);
    for (TAbstractItem* it : list.All()) {
      TGisFeature f;
      if (point) {
        if (it->Points.Empty()) continue;
        f.Rings.push_back({it->Points.GetPoint(0)});
      } else {
        f.Rings.push_back(UsableContour(*it, area));
        if (f.Rings[0].empty()) continue;
      }
      f.Values = {Text(street.StreetName), Text(it->GroupName()), Text(it->Comment()), Text(it->Comment2())};
      if (area) {
        auto* poly = dynamic_cast<TPolygonItem*>(it);
        // Without a TPolygonItem the area comes from the exported ring: a 4 by 3 rectangle gives a
        // sum of 24 and an area of 12.
        f.Values.emplace_back(poly ? poly->Area() : std::abs(SignedArea2(f.Rings[0])) / 2);
      }
      if (!area && !point) f.Values.emplace_back(it->Points.Length());
      f.Color = PlanColor(*it);
      out.AddFeature(f);
    }
    out.EndLayer();
  }
  out.Finish();
}

}  // namespace ulitsa
