#pragma once
// GIS export: the street's items as layers of features. One exporter interface, one implementation on
// GDAL/OGR that writes shapefiles, GeoPackage and DXF.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "geom/VectorMath.h"
#include "render/Renderer.h"
#include "session/BackgroundJob.h"

namespace ulitsa {

class TStreetStructure;

enum class TGisFormat { Shapefile, GeoPackage, Dxf };
enum class TGisGeometry { Point, LineString, Polygon };

struct TGisField {
  std::string Name;
  bool Real = false;  // a floating-point field; otherwise a character field
};

struct TGisLayer {
  std::string Name;
  TGisGeometry Geometry = TGisGeometry::Point;
  std::vector<TGisField> Fields;
};

using TGisValue = std::variant<std::string, double>;

struct TGisFeature {
  // A point: one ring of one point; a line string: one ring; a polygon: the outer ring, then its holes
  // (the exporter orients them as the format wants).
  std::vector<TXYZArray> Rings;
  std::vector<TGisValue> Values;  // in field order
  TColor Color = MakeColor(0, 0, 0, 255);
};

class IGisExporter {
 public:
  virtual ~IGisExporter() = default;
  virtual void BeginLayer(const TGisLayer& layer) = 0;
  virtual void AddFeature(const TGisFeature& feature) = 0;
  virtual void EndLayer() = 0;
  // Completes and closes the files.
  virtual void Finish() = 0;
};

// Passes every call on to `out` and tells `job` how far the export has come, every 256 features of about
// `expected`; a cancelled job stops the export there (EJobCancelled). Keeps the names of the layers begun.
class TJobGisExporter : public IGisExporter {
 public:
  TJobGisExporter(TJob& job, IGisExporter& out, size_t expected) : Job(job), Out(out), Expected(expected) {}
  void BeginLayer(const TGisLayer& layer) override;
  void AddFeature(const TGisFeature& feature) override;
  void EndLayer() override { Out.EndLayer(); }
  void Finish() override;
  const std::vector<std::string>& Layers() const { return Layers_; }

 private:
  TJob& Job;
  IGisExporter& Out;
  size_t Expected, Done = 0;
  std::vector<std::string> Layers_;
};

// Shapefile: `target` is the base name, a layer "Road" goes to target + "Road.shp" (with ".shx", ".dbf",
// ".cpg" and the survey system's ".prj"), text in Windows-1251. GeoPackage and DXF: `target` is the file.
std::unique_ptr<IGisExporter> MakeOgrExporter(TGisFormat format, const std::string& target);

// The projection file of every shapefile layer: the local survey system.
extern const char kSurveyProjection[];

// The base name of a street's shapefiles: its file name with the extension replaced by "_"
// ("Street.pdr" gives "Street_"); "_" for a street without a file name.
std::string ShapefileBase(const std::string& streetFile);

// The layers "Road" (roadways), "Bort" (curbs) and "Kolod" (manholes, their first point), every item in
// list order, whether active or not; a contour that makes no polygon (line) and a manhole without a point
// are left out of both the geometry and the table.
void ExportShapefiles(TStreetStructure& street, IGisExporter& out);

// Every kind with items: one layer named by the kind (its ident without blanks in DXF, whose layer names
// are read as Windows-1252), with the street, group, comments and the kind's measure; areas as polygons,
// lines as line strings, point kinds as points.
void ExportAllKinds(TStreetStructure& street, IGisExporter& out, TGisFormat format);

// An export as a job of `runner` (nullptr: where it is asked) reading `street`: `exportTo` writes into an
// exporter of `format` and `target` that reports progress (about `expected` features). A cancelled export
// takes away the files it began and raises EJobCancelled; a finished one leaves them complete.
void ExportAsJob(IJobRunner* runner, const std::string& title, const TStreetStructure& street, TGisFormat format,
                 const std::string& target, size_t expected, const std::function<void(IGisExporter&)>& exportTo);

}  // namespace ulitsa
