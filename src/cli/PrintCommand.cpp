// print FILE.pdr OUT [--sheet N]: one plan sheet of the street as a PDF, a picture or a packed print file.
#include <iostream>
#include <optional>

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "cli/Commands.h"
#include "items/MarkingParams.h"
#include "items/PlanDefineItem.h"
#include "model/StreetStructure.h"
#include "print/SheetOutput.h"
#include "render/PrimCollection.h"

namespace ulitsa::cli {

namespace {

// The output kind by the extension of the file name, letter case ignored.
enum class TPrintTarget { Pdf, Png, Bmp, Packed };
// The extension is lowered before the comparison, so "plan.PDF" and "plan.PdrPrint" both match.
// Only the last extension counts: "a.png.bmp" is a Bmp. A name without one gives nullopt, which
// the caller turns into a usage error.
std::optional<TPrintTarget> TargetOf(const std::string& path) {
  const std::string ext = Utf8LowerCase(std::filesystem::path(path).extension().string());
  if (ext == ".pdf") return TPrintTarget::Pdf;
  if (ext == ".png") return TPrintTarget::Png;
  if (ext == ".bmp") return TPrintTarget::Bmp;
  if (ext == ".pdrprint") return TPrintTarget::Packed;
  return std::nullopt;
}

}  // namespace

// All arguments are checked before the street is read, so a mistyped call fails at once with the
// usage text. Progress goes to err and the one closing line to out, which keeps standard output
// fit for a script.
int PrintCommand(const TArgs& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  std::optional<std::string> sheetText;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--sheet") {
      if (i + 1 >= args.size()) throw TUsageError("--sheet needs a value");
      // The increment consumes the value, so the loop does not take it for a file name. When the
      // option is repeated, the last value wins.
      sheetText = args[++i];
    } else if (a.rfind("--sheet=", 0) == 0) {
      // 8 is the length of "--sheet=", so "--sheet=3" leaves "3".
      sheetText = a.substr(8);
    } else if (a.rfind("--", 0) == 0) {
      // This test must follow the one for "--sheet=", which begins with "--" as well.
      throw TUsageError("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) throw TUsageError("expected a street file and an output file");
  const std::optional<TPrintTarget> target = TargetOf(files[1]);
  if (!target) throw TUsageError("the output must end in .pdf, .png, .bmp or .PdrPrint, not \"" + files[1] + "\"");
  int number = 1;
  if (sheetText) {
    const std::optional<int> n = ParseInt(*sheetText);
    if (!n || *n < 1) throw TUsageError("--sheet needs a sheet number from 1, not \"" + *sheetText + "\"");
    number = *n;
  }
#ifdef ULITSA_CLI_RENDER
  // The kinds' batches are the renderer's, so that what they draw reaches the tiles.
  TDxBatchFactory batches;
  // The street is given the address of batches, which is declared first and therefore outlives it.
  TStreetStructure street(&batches, DefaultMarkingTable);
  try {
    TReadStream in = TReadStream::FromFile(files[0]);
    street.LoadFromStream(in);
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(files[0] + ": " + e.what());
  }
  const std::vector<TAbstractItem*> sheets = street.ItemList(TPlanDefineItem::kTag).All();
  if (sheets.empty()) throw EUlitsaError(files[0] + ": в улице нет планов");
  // The upper bound can be tested only now that the street is loaded. With 3 sheets, 3 passes and
  // 4 is a usage error; sheet 1 is element 0 of the list.
  if (number > static_cast<int>(sheets.size()))
    throw TUsageError("--sheet " + std::to_string(number) + ": the street holds " + std::to_string(sheets.size()) +
                      " sheets");
  TPlanDefineItem& sheet = *AsPlanDefine(sheets[static_cast<size_t>(number - 1)]);
  const TSheetGeometry g = SheetGeometry(sheet);
  // The carriage return makes each report overwrite the last one on the same line. Done counts
  // from 0 here, so the first of 12 tiles shows as 1/12.
  const TSheetProgressFn progress = [&](const TSheetProgress& p) {
    err << "\r" << sheet.SheetName() << ": " << p.Done + 1 << "/" << p.Total << std::flush;
    return true;
  };
  const std::filesystem::path path = files[1];
  switch (*target) {
    case TPrintTarget::Pdf: WriteSheetPdfFile(sheet, path, progress); break;
    case TPrintTarget::Png:
      ExportSheetBitmap(sheet, path, TSheetBitmapKind::Png, true, PainterSheetSurfaces(), progress);
      break;
    case TPrintTarget::Bmp:
      ExportSheetBitmap(sheet, path, TSheetBitmapKind::Bmp, true, PainterSheetSurfaces(), progress);
      break;
    case TPrintTarget::Packed: WritePackedSheet(sheet, path, true, PainterSheetSurfaces(), progress); break;
  }
  err << "\r" << sheet.SheetName() << ": готово\n";
  // Scale is paper size over real size, so its inverse is printed: 0.002 gives 1:500.
  out << files[1] << ": " << sheet.SheetName() << ", " << g.Format.FormatWidth << "x" << g.Format.FormatHeight
      << " mm, 1:" << FormatFloat(1 / g.Format.Scale) << ", " << g.Format.DPI << " dpi, " << g.WidthPx << "x"
      << g.HeightPx << " px\n";
  return 0;
#else
  (void)out;
  (void)err;
  (void)number;
  throw TUsageError("print is not built in this tool (it needs the Qt side)");
#endif
}

}  // namespace ulitsa::cli
