// ulitsa-cli: works on street files without a window. Output goes to standard output; errors go to
// standard error with exit status 1, and arguments that fit no command give the usage with status 2.
#include <exception>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/ExchangeCommands.h"
#include "exchange/SubLayerFile.h"
#include "items/AllKinds.h"

namespace {

// One text serves the help command, a call without a command and every usage error. The compiler
// joins the adjacent literals into one string, so each line needs its own line end. Nothing ties
// this text to the chain of names in Run: a command added, renamed or given a new option there has
// to be changed here by hand as well.
const char* const kUsage =
    "Usage: ulitsa-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  demo OUT.pdr [--points N] [--seed S]\n"
    "      write a demo street of about N points (default 2000); the same N and S give the same file\n"
    "  info FILE.pdr\n"
    "      print what a street holds, one \"name: value\" a line\n"
    "  convert IN.pdr OUT.pdr\n"
    "      read a street file and write it again\n"
    "  merge A.pdr B.pdr... OUT.pdr\n"
    "      merge the streets into the first, as the program merges its open streets, and write OUT.pdr\n"
    "  report FILE.pdr KIND OUT.txt\n"
    "      write the report table of every item of a kind as a text file (Windows-1251, CR LF)\n"
    "  report FILE.pdr --list\n"
    "      name the reports, one \"KIND: title\" a line\n"
    "  summary FILE.pdr OUT.txt\n"
    "      write every calculation area's sums and the street summary as text (Windows-1251, CR LF)\n"
    "  check FILE.pdr CHECK OUT.txt\n"
    "      write the findings of one passport check as a text table (Windows-1251, CR LF)\n"
    "  check FILE.pdr --list\n"
    "      name the checks, one \"CHECK: title\" a line\n"
    "  render FILE.pdr OUT.png [--width W] [--height H] [--center E,N] [--scale 1:N]\n"
    "  render FILE.pdr OUT.png [--width W] [--height H] --bbox E0,N0,E1,N1\n"
    "      draw the street on a picture (default 1600x1200) and write it as PNG: the whole street filling\n"
    "      the picture within a small margin, or the part around the plan point E,N at the scale 1:N (at\n"
    "      96 dpi; either option alone keeps the other of the whole street's view), or the box of plan\n"
    "      metres from E0,N0 (south-west) to E1,N1 (north-east)\n"
    "  print FILE.pdr OUT [--sheet N]\n"
    "      write the street's N-th plan sheet (default the first) with its frame and stamps: OUT.pdf a vector\n"
    "      PDF of the paper's size, OUT.png or OUT.bmp a picture at the sheet's DPI, OUT.PdrPrint a packed\n"
    "      print file; the tiles done so far go to standard error\n"
    "  survey-demo DIR [--size WxH] [--frames N]\n"
    "      write the demo street demo.pdr and a survey run along it, run.FVideo and run.LVideo, into DIR\n"
    "      (default 640x480, 150 frames for each of 3 cameras)\n"
    "  survey-info FILE.FVideo\n"
    "      print what a survey run holds, one \"name: value\" a line\n"
    "  frame FILE.FVideo STREAM INDEX OUT.png\n"
    "      decode one frame (stream and frame counted from 0) into a PNG picture\n"
    "  project RUN.FVideo STREAM INDEX X Y Z\n"
    "      print the frame pixel \"u v\" (from the picture's top-left corner) where the frame shows the\n"
    "      street point, or \"behind\" when it is behind the camera\n"
    "  overlay RUN.FVideo STREAM INDEX STREET.pdr OUT.png\n"
    "      write the frame with the street drawn over it, as the video view shows it, as PNG\n"
    "  db-init [--db CONNECTION]\n"
    "      create the street database's schema, or upgrade an older one\n"
    "  db-publish FILE.pdr... [--db CONNECTION]\n"
    "      add each street to the street database under its name (its file's name when it has none)\n"
    "  db-list [SEARCH] [--db CONNECTION]\n"
    "      list the database's streets whose name holds SEARCH, with their versions and edit locks\n"
    "  db-fetch NAME OUT.pdr [--db CONNECTION]\n"
    "      write a street of the database as a street file\n"
    "      (the database is reached the libpq way: a service, PG* variables and ~/.pgpass, or --db with a\n"
    "      libpq connection string; no password is ever stored)\n"
    "  profile STREET.pdr IN.profile OUT.pdr\n"
    "      add the measuring bar's cross profiles of IN.profile to the street as design lines, laid end to\n"
    "      start, and write OUT.pdr\n"
    "  bar-demo OUT.profile [--profiles N]\n"
    "      write a measuring-bar file of a session of N cross profiles (default 12)\n"
    "  export FILE.pdr OUTDIR --format shp|gpkg|dxf|cad\n"
    "      write the roadways and curbs as shapefiles (Windows-1251 tables), every kind as the layers of a\n"
    "      GeoPackage or a DXF file named after the street file, or every kind as CAD text files\n"
    "  import FILE.pdr IN... OUT.pdr --kind K\n"
    "  import FILE.pdr DIR OUT.pdr --auto\n"
    "      import CAD text files (.pll polylines and arcs, .pnt blocks) into items of kind K (its ident or\n"
    "      tag), or the layer files of a folder automatically, and write OUT.pdr\n"
    "  transform IN.pdr OUT.pdr --from E0,N0,E1,N1 --to E0,N0,E1,N1\n"
    "      move, turn and scale the whole street so that the two \"from\" points land on the \"to\" points\n"
    "  underlay IN.tif OUT.PdrSub [--corners E0,N0,E1,N1,E2,N2,E3,N3]\n"
    "      make an underlay picture from any raster GDAL reads and print its size and corners (from a\n"
    "      GeoTIFF's georeference unless given; point 0 bottom left, then top left, top right, bottom right)\n"
    "  help\n"
    "      print this text\n";

// Picks the command and returns the exit status. A command's own return value passes through
// unchanged, and a TUsageError becomes the usage text with status 2. Any other exception is left
// to main, which reports it without the usage and exits with 1. A command therefore chooses
// between the two reports by the type it throws.
int Run(int argc, char** argv) {
  using namespace ulitsa::cli;
  // This must come before argv[1] is read as a string, because without arguments that element is
  // the null pointer ending argv. There is no command name to report, so only the usage is shown.
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = argv[1];
  // The program name and the command are left out: "ulitsa-cli info a.pdr" has argc 3 and gives
  // the one argument "a.pdr". A command without arguments gets an empty list and checks the count
  // itself.
  const TArgs args(argv + 2, argv + argc);
  try {
    // Help that was asked for is a result, not an error, so it goes to standard output with status
    // 0. Further arguments are ignored.
    if (command == "help" || command == "--help" || command == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // Names are compared exactly, letter case included, and the first match returns. Each command
    // gets the output stream as a parameter instead of writing to std::cout by itself, which lets
    // main check that one stream after the command is done.
    if (command == "demo") return DemoCommand(args, std::cout);
    if (command == "info") return InfoCommand(args, std::cout);
    if (command == "convert") return ConvertCommand(args, std::cout);
    if (command == "merge") return MergeCommand(args, std::cout);
    if (command == "report") return ReportCommand(args, std::cout);
    if (command == "summary") return SummaryCommand(args, std::cout);
    if (command == "check") return CheckCommand(args, std::cout);
    if (command == "render") return RenderCommand(args, std::cout);
    // Print also takes the error stream, for its running tile count, so that a redirected standard
    // output holds just the closing line.
    if (command == "print") return PrintCommand(args, std::cout, std::cerr);
    if (command == "survey-demo") return SurveyDemoCommand(args, std::cout);
    if (command == "survey-info") return SurveyInfoCommand(args, std::cout);
    if (command == "frame") return FrameCommand(args, std::cout);
    if (command == "project") return ProjectCommand(args, std::cout);
    if (command == "overlay") return OverlayCommand(args, std::cout);
    if (command == "db-init") return DbInitCommand(args, std::cout);
    if (command == "db-publish") return DbPublishCommand(args, std::cout);
    if (command == "db-list") return DbListCommand(args, std::cout);
    if (command == "db-fetch") return DbFetchCommand(args, std::cout);
    if (command == "profile") return ProfileCommand(args, std::cout);
    if (command == "bar-demo") return BarDemoCommand(args, std::cout);
    if (command == "export") return ExportCommand(args, std::cout);
    if (command == "import") return ImportCommand(args, std::cout);
    if (command == "transform") return TransformCommand(args, std::cout);
    if (command == "underlay") return UnderlayCommand(args, std::cout);
    // Reached only when no name matched. Thrown inside the try block, it takes the same way out as
    // a command's own usage error: "ulitsa-cli foo: unknown command foo", then the usage.
    throw TUsageError("unknown command " + command);
  } catch (const TUsageError& e) {
    // The message comes first and the long usage after a blank line. Since command is declared
    // before the try block, its name is still at hand here.
    std::cerr << "ulitsa-cli " << command << ": " << e.what() << "\n\n" << kUsage;
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Both registrations come before Run, so every command starts with the item kinds and the
  // exchange side already registered. A command must not rely on doing this itself.
  ulitsa::RegisterAllKinds();
  ulitsa::RegisterExchange();
  try {
    int status = Run(argc, argv);
    // Output is buffered, so a full disk or a closed pipe may show only when the buffer is written
    // out. Flushing before the test brings such a failure to light, and a command that returned 0
    // then still ends with status 1.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "ulitsa-cli: the output cannot be written\n";
      return 1;
    }
    return status;
  } catch (const std::exception& e) {  // the files' errors among them
    // Whatever Run did not handle ends here, with one line and no usage, because the arguments
    // were in order and the work itself failed. Control then falls to the last return.
    std::cerr << "ulitsa-cli: " << e.what() << "\n";
  } catch (...) {
    // Catches what does not derive from std::exception. Without it such a throw would end the
    // program through std::terminate instead of with status 1.
    std::cerr << "ulitsa-cli: unknown error\n";
  }
  // Reached from both handlers above; a normal run has already returned its status.
  return 1;
}
