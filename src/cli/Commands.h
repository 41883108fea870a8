#pragma once
// The commands of ulitsa-cli. Each takes its own arguments (the command name removed), writes its output to
// `out`, and raises EUlitsaError for a file that cannot be read or written, or TUsageError for arguments
// that do not fit the command.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <filesystem>

#include "print/SheetOutput.h"

namespace ulitsa {
class TStreetStructure;
struct TPlanView;
}  // namespace ulitsa

namespace ulitsa::cli {

using TArgs = std::vector<std::string>;

// Draws the street through the view on a width x height picture and writes it as PNG.
void RenderStreetPng(TStreetStructure& street, const TPlanView& view, int width, int height, const std::string& path);

// Paints the video view of the drawer's current frame, with the street over it, on a picture of the frame's
// size and writes it as PNG.
void RenderOverlayPng(const std::string& run, int stream, int frame, TStreetStructure& street, const std::string& path);
// The Qt side of the print command: tile surfaces of the QPainter backend and the sheet as a vector PDF.
TSheetSurfaceFactory PainterSheetSurfaces();
void WriteSheetPdfFile(TPlanDefineItem& sheet, const std::filesystem::path& path, const TSheetProgressFn& progress);

class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// demo OUT.pdr [--points N] [--seed S]
int DemoCommand(const TArgs& args, std::ostream& out);
// info FILE.pdr
int InfoCommand(const TArgs& args, std::ostream& out);
// convert IN.pdr OUT.pdr
int ConvertCommand(const TArgs& args, std::ostream& out);
// merge A.pdr B.pdr... OUT.pdr: the streets merged as the holder merges every open street into the first
// (the others appended from the last to the first), written to OUT.pdr
int MergeCommand(const TArgs& args, std::ostream& out);
// survey-demo DIR [--size WxH] [--frames N]
int SurveyDemoCommand(const TArgs& args, std::ostream& out);
// survey-info FILE.FVideo
int SurveyInfoCommand(const TArgs& args, std::ostream& out);
// frame FILE.FVideo STREAM INDEX OUT.png
int FrameCommand(const TArgs& args, std::ostream& out);
// project RUN.FVideo STREAM INDEX X Y Z: the frame pixel "u v" (origin at the picture's top-left corner,
// Y down) where the frame shows the street point (Z up), or "behind" when the point is behind the camera
int ProjectCommand(const TArgs& args, std::ostream& out);
// overlay RUN.FVideo STREAM INDEX STREET.pdr OUT.png: the frame with the street drawn over it, as the video
// view shows it. Only where the tool is built with the Qt side.
int OverlayCommand(const TArgs& args, std::ostream& out);
// report FILE.pdr KIND OUT.txt: the kind report of every item of the kind, saved as a table window saves it;
// report FILE.pdr --list: the reports, one "key: title" a line
int ReportCommand(const TArgs& args, std::ostream& out);
// summary FILE.pdr OUT.txt: every calculation area's results and the street summary (Windows-1251, CR LF)
int SummaryCommand(const TArgs& args, std::ostream& out);
// check FILE.pdr CHECK OUT.txt: one passport check's table as a table window saves it;
// check FILE.pdr --list: the checks, one "key: title" a line
int CheckCommand(const TArgs& args, std::ostream& out);
// render FILE.pdr OUT.png [--width W] [--height H] [--center E,N] [--scale 1:N] [--bbox E0,N0,E1,N1]: the whole
// street fitted to the picture within a margin of a kRenderMarginShare-th of its shorter side (at least 2
// pixels); --center and --scale (1:N at kStatedDpi; either alone keeps the other of the whole street's
// view), or --bbox (fitted without a margin, centred), draw a part of it. Only where the tool is built with
// the Qt side.
inline constexpr int kRenderMarginShare = 40;
int RenderCommand(const TArgs& args, std::ostream& out);
// profile STREET.pdr IN.profile OUT.pdr: the measuring bar's profiles added to the street as design lines
int ProfileCommand(const TArgs& args, std::ostream& out);
// bar-demo OUT.profile [--profiles N]: a measuring-bar file of a session of N profiles (default 12)
int BarDemoCommand(const TArgs& args, std::ostream& out);
// print FILE.pdr OUT [--sheet N]: the street's N-th plan sheet (from 1, default 1) with its frame and stamps
// as a vector PDF, a PNG or BMP picture of the paper, or a packed print file, by the extension of OUT; the
// tiles done so far on `err`. Only where the tool is built with the Qt side.
int PrintCommand(const TArgs& args, std::ostream& out, std::ostream& err);

// The street database (connected the libpq way: a service, PG* variables, ~/.pgpass; or --db CONNECTION):
// db-init [--db C]: creates or upgrades the schema; db-publish FILE.pdr... [--db C]: adds each street
// under its name (its file's name when it has none); db-list [SEARCH] [--db C]: the streets, one a line;
// db-fetch NAME OUT.pdr [--db C]: writes the street's file
int DbInitCommand(const TArgs& args, std::ostream& out);
int DbPublishCommand(const TArgs& args, std::ostream& out);
int DbListCommand(const TArgs& args, std::ostream& out);
int DbFetchCommand(const TArgs& args, std::ostream& out);

}  // namespace ulitsa::cli
