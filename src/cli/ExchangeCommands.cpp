/*
 * Four commands that carry streets and rasters to and from other formats: export, import,
 * transform and underlay. Each splits its arguments with SplitArgs, refuses a wrong number of
 * paths with TUsageError before it opens a file, does its work and lists the outcome on `out`. The
 * first three load a street into a local TStreetStructure; import and transform change that copy
 * in memory and save it last, so an exception on the way leaves the output street unwritten. No
 * state is shared between calls: failures leave as exceptions, and a normal return is 0.
 */
#include "cli/ExchangeCommands.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "exchange/CadTextExport.h"
#include "exchange/GisExport.h"
#include "exchange/StreetTransform.h"
#include "exchange/SubLayerFile.h"
#include "exchange/TextImport.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"

namespace ulitsa::cli {

namespace {

namespace fs = std::filesystem;

// The arguments split into positional ones and the options named in `known` ("--flag" alone when it
// is in `flags`, else "--name value").
struct TExchangeArgs {
  std::vector<std::string> Files;
  std::vector<std::pair<std::string, std::string>> Options;
  // Null when the option was not given; a flag is found with an empty value, so callers test the
  // pointer and not the text. A repeated option yields its first value. The pointer reaches into
  // Options and lives no longer than this struct.
  const std::string* Find(const std::string& name) const {
    for (const auto& [n, v] : Options)
      if (n == name) return &v;
    return nullptr;
  }
};

TExchangeArgs SplitArgs(const TArgs& args, const std::vector<std::string>& known,
                        const std::vector<std::string>& flags = {}) {
  TExchangeArgs a;
  for (size_t i = 0; i < args.size(); ++i) {
    // Only a leading "--" makes an option, so a path or number that starts with a single minus
    // stays positional.
    if (args[i].rfind("--", 0) != 0) {
      a.Files.push_back(args[i]);
      continue;
    }
    const std::string& name = args[i];
    if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
      a.Options.emplace_back(name, "");
      continue;
    }
    if (std::find(known.begin(), known.end(), name) == known.end()) throw TUsageError("unknown option " + name);
    if (i + 1 >= args.size()) throw TUsageError(name + " needs a value");
    // The next argument is taken as the value whatever it looks like, even with a leading "--".
    // `name` is bound to its own element, so advancing `i` here does not change it.
    a.Options.emplace_back(name, args[++i]);
  }
  return a;
}

// Errors are raised again with the path in front, since the stream's own message need not say
// which file failed.
void LoadStreet(const std::string& path, TStreetStructure& street) {
  try {
    TReadStream in = TReadStream::FromFile(path);
    street.LoadFromStream(in);
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(path + ": " + e.what());
  }
}

void SaveStreet(const std::string& path, const TStreetStructure& street) {
  try {
    // The bytes are complete before the write begins, so a street that fails to serialise never
    // touches the file at `path`.
    WriteFileAtomic(path, street.SaveToBytes());
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(path + ": " + e.what());
  }
}

// `count` numbers separated by commas.
std::vector<double> Numbers(const std::string& text, const std::string& option, size_t count, const char* form) {
  std::vector<double> v;
  size_t from = 0;
  // Each pass reads the piece from `from` to the next comma: for "10,20,30,40" the pieces start at
  // 0, 3, 6 and 9, and the last one, with no comma after it, ends the loop.
  while (true) {
    const size_t comma = text.find(',', from);
    const auto n = ParseFloat(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!n) break;
    v.push_back(*n);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (v.size() != count) throw TUsageError(option + " needs " + form + " (numbers separated by commas)");
  return v;
}

// A kind by its ident (blanks and letter case aside) or its tag.
int KindArg(const std::string& text) {
  // A number that is a valid tag wins over the names; any other text goes on to be compared with
  // the idents.
  if (auto n = ParseInt(text); n && IsKindTag(*n)) return *n;
  for (int tag = 0; tag < kKindCount; ++tag) {
    std::string ident;
    // Blanks are dropped from the ident only, so an ident with blanks is matched by an argument
    // typed without them. The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (const char* c = KindByTag(tag).Ident; *c; ++c)
      if (*c != ' ') ident += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    std::string upper;
    for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ident == upper) return tag;
  }
  throw TUsageError("--kind: no kind " + text);
}

std::string ReadImportFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EUlitsaError(path + ": cannot be read");
  return TextFileToUtf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// The dot is kept: "plan.pll" gives ".PLL", and a name without an extension gives an empty string.
std::string UpperExtension(const std::string& path) {
  std::string e = fs::path(path).extension().string();
  for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

}  // namespace

int ExportCommand(const TArgs& args, std::ostream& out) {
  const TExchangeArgs a = SplitArgs(args, {"--format"});
  if (a.Files.size() != 2) throw TUsageError("expected a street file and an output folder");
  const std::string* format = a.Find("--format");
  if (!format) throw TUsageError("--format shp|gpkg|dxf is needed");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  LoadStreet(a.Files[0], street);
  const fs::path dir(a.Files[1]);
  fs::create_directories(dir);
  const std::string name = fs::path(a.Files[0]).filename().string();
  if (*format == "shp") {
    const std::string base = (dir / ShapefileBase(name)).string();
    ExportShapefiles(street, *MakeOgrExporter(TGisFormat::Shapefile, base));
    // The names are put together here from the base and three fixed layers, not asked of the
    // exporter, so they must stay in step with what ExportShapefiles writes.
    for (const char* layer : {"Road", "Bort", "Kolod"}) out << base << layer << ".shp\n";
    return 0;
  }
  if (*format == "cad") {
    for (const std::string& f : ExportCadText(street, dir.string())) out << (dir / f).string() << "\n";
    return 0;
  }
  if (*format != "gpkg" && *format != "dxf") throw TUsageError("--format needs shp, gpkg, dxf or cad");
  // Only two formats can get this far, so whatever is not gpkg is dxf.
  const TGisFormat f = *format == "gpkg" ? TGisFormat::GeoPackage : TGisFormat::Dxf;
  // The street's own extension is replaced: "main.pdr" exported as gpkg becomes "main.gpkg" in the
  // output folder.
  const std::string path = (dir / fs::path(name).replace_extension("." + *format)).string();
  ExportAllKinds(street, *MakeOgrExporter(f, path), f);
  out << path << "\n";
  return 0;
}

int ImportCommand(const TArgs& args, std::ostream& out) {
  const TExchangeArgs a = SplitArgs(args, {"--kind"}, {"--auto"});
  if (a.Files.size() < 3) throw TUsageError("expected a street file, what to import and an output file");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  LoadStreet(a.Files[0], street);
  // The first path is the street and the last the output; all between are inputs. The check for
  // three paths above guarantees at least one.
  const std::vector<std::string> inputs(a.Files.begin() + 1, a.Files.end() - 1);
  const int before = street.ItemCount();
  // With --auto the importer picks the files from the folder itself, and a --kind given beside it
  // is not looked at.
  if (a.Find("--auto")) {
    if (inputs.size() != 1) throw TUsageError("--auto takes one folder");
    for (const std::string& f : AutoImportFolder(street, inputs[0])) out << "read: " << f << "\n";
  } else {
    const std::string* kind = a.Find("--kind");
    if (!kind) throw TUsageError("--kind K or --auto is needed");
    const int tag = KindArg(*kind);
    // Every file is read before the street changes.
    std::vector<std::vector<TCadPolyline>> lines;
    std::vector<std::vector<TCadBlock>> blocks;
    std::vector<std::vector<TCadText>> texts;
    for (const std::string& in : inputs) {
      const std::string ext = UpperExtension(in);
      try {
        if (ext == ".PLL")
          lines.push_back(ParsePllText(ReadImportFile(in)));
        else if (ext == ".PNT")
          blocks.push_back(ParsePntText(ReadImportFile(in)));
        else if (ext == ".TXT" && tag == TagOf(TKind::TextLabel))
          texts.push_back(ParseTextRecords(ReadImportFile(in)));
        else if (ext == ".TXT")
          throw TUsageError(in + ": .txt files are imported into text labels only");
        else
          throw TUsageError(in + ": only .pll, .pnt and .txt files can be imported into a kind");
      } catch (const EUlitsaError& e) {
        // TUsageError does not derive from EUlitsaError, so the wrong-extension errors above pass
        // this handler unchanged.
        throw EUlitsaError(in + ": " + e.what());
      }
    }
    // Items are added by type, polylines, then blocks, then texts, whatever order the files were
    // named in; within a type the command line's order holds.
    for (const auto& l : lines) ImportPolylines(street, l, tag);
    for (const auto& b : blocks) ImportBlocks(street, b, tag);
    for (const auto& t : texts) ImportTextLabels(street, t);
  }
  SaveStreet(a.Files.back(), street);
  // The difference from the count taken after loading, so items already in the street are left
  // out.
  out << "items: " << street.ItemCount() - before << "\n";
  return 0;
}

int TransformCommand(const TArgs& args, std::ostream& out) {
  const TExchangeArgs a = SplitArgs(args, {"--from", "--to"});
  if (a.Files.size() != 2) throw TUsageError("expected an input and an output street file");
  const std::string* from = a.Find("--from");
  const std::string* to = a.Find("--to");
  if (!from || !to) throw TUsageError("--from and --to are needed");
  const std::vector<double> f = Numbers(*from, "--from", 4, "E0,N0,E1,N1"), t = Numbers(*to, "--to", 4, "E0,N0,E1,N1");
  TStreetTransform tr;
  // Each pair ties a point of the street to its new place, at height 0. "--from 0,0,100,0 --to
  // 10,5,110,5" ties (0,0) to (10,5) and (100,0) to (110,5), a plain shift by 10 and 5.
  tr.Points[0] = {true, {f[0], f[1], 0}, {t[0], t[1], 0}};
  tr.Points[1] = {true, {f[2], f[3], 0}, {t[2], t[3], 0}};
  TStreetStructure street(nullptr, DefaultMarkingTable);
  LoadStreet(a.Files[0], street);
  ApplyStreetTransform(street, tr);
  SaveStreet(a.Files[1], street);
  std::string params = tr.ParamsText();
  // The parameter text may hold carriage returns, which would overwrite one another on a terminal.
  for (char& c : params)
    if (c == '\r') c = '\n';
  out << params << "\n";
  return 0;
}

int UnderlayCommand(const TArgs& args, std::ostream& out) {
  const TExchangeArgs a = SplitArgs(args, {"--corners"});
  if (a.Files.size() != 2) throw TUsageError("expected a raster and an output underlay file");
  std::array<TXYZ, 4> corners = WriteSubLayerFromRaster(a.Files[0], a.Files[1]);
  // Given corners replace those returned for the raster in the printed line only; the underlay
  // file is already written by now.
  if (const std::string* c = a.Find("--corners")) {
    const std::vector<double> v = Numbers(*c, "--corners", 8, "E0,N0,E1,N1,E2,N2,E3,N3");
    // Corner i takes values 2i and 2i+1, so the last one, i = 3, takes v[6] and v[7].
    for (size_t i = 0; i < 4; ++i) corners[i] = {v[2 * i], v[2 * i + 1], 0};
  }
  // The finished file is opened again to learn its tile counts. The size printed is therefore in
  // whole tiles and can exceed the raster's own.
  TSubLayerFile file(a.Files[1]);
  out << "size: " << file.Columns(0) * kSubLayerTile << "x" << file.Rows(0) * kSubLayerTile << "\n";
  out << "corners:";
  // to_chars gives the shortest text that reads back as the same double, with a point in any
  // locale. That fits well within 32 characters, and as no terminating zero is written, the string
  // is built from the end pointer.
  auto number = [](double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  for (const TXYZ& p : corners) out << " " << number(p.X) << "," << number(p.Y);
  out << "\n";
  return 0;
}

}  // namespace ulitsa::cli
