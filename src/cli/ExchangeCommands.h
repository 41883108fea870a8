#pragma once
// The exchange commands of ulitsa-cli: GIS export, CAD text import, coordinate transform, underlays.
#include <ostream>

#include "cli/Commands.h"

namespace ulitsa::cli {

// export FILE.pdr OUTDIR --format shp|gpkg|dxf|cad: shapefiles as the program writes them (OUTDIR/B +
// "Road.shp", ...), every kind as the layers of OUTDIR/NAME.gpkg or OUTDIR/NAME.dxf, or every kind as CAD
// text files (exchange/CadTextExport.h)
int ExportCommand(const TArgs& args, std::ostream& out);
// import FILE.pdr IN... OUT.pdr [--kind K]: ".pll" files into lines or areas of kind K, ".pnt" files into
// points of kind K (K a kind's ident or tag); import FILE.pdr DIR OUT.pdr --auto: the automatic import of
// the folder's layer files
int ImportCommand(const TArgs& args, std::ostream& out);
// transform IN.pdr OUT.pdr --from E0,N0,E1,N1 --to E0,N0,E1,N1
int TransformCommand(const TArgs& args, std::ostream& out);

// underlay IN OUT.PdrSub [--corners E0,N0,E1,N1,E2,N2,E3,N3]: an underlay file from any raster GDAL reads;
// prints its size and the corners of the underlay's points 0..3 (from the raster's georeference unless
// given)
int UnderlayCommand(const TArgs& args, std::ostream& out);

}  // namespace ulitsa::cli
