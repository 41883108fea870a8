/*
 * Carries out the commands of the command-line tool, one function for each: it parses the
 * arguments, loads a street or survey file or opens the database, calls the library that does the
 * work and prints a short result. Success is the return value 0; failures found here leave as
 * exceptions, TUsageError for wrong arguments and EUlitsaError for files and data. Parse sorts the
 * arguments, ReadStreet and WriteStreet move streets between file and memory, and WithFile ties an
 * error to its file. Each command builds its own street or database object, so nothing is handed
 * from one command to another.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <system_error>

#include "base/BinaryStream.h"
#include "base/Numbers.h"
#include "base/PngWriter.h"
#include "database/StreetDatabase.h"
#include "demo/DemoStreet.h"
#include "demo/SurveyGenerator.h"
#include "items/AreaItems.h"
#include "items/AreaMeasures.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "render/PlanView.h"
#include "render/PrimCollection.h"
#include "reports/AllReports.h"
#include "reports/PasspChecks.h"
#include "reports/ReportList.h"
#include "reports/StreetSummary.h"
#include "session/StreetsHolder.h"
#include "video/CameraModel.h"
#include "video/FVideo.h"
#include "video/FrameCodec.h"

namespace ulitsa::cli {

namespace {

// Errors of a file carry its name before the reader's message.
template <class F>
void WithFile(const std::string& path, F&& f) {
  // Exceptions of other types pass through unchanged. A nested WithFile would put two names before
  // the message, so ReadStreet and WriteStreet, which have their own, belong outside another
  // file's block.
  try {
    f();
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(path + ": " + e.what());
  }
}

// Fills a street the caller has already built, so each command chooses its own batch factory and
// marking table.
void ReadStreet(const std::string& path, TStreetStructure& street) {
  WithFile(path, [&] {
    TReadStream in = TReadStream::FromFile(path);
    street.LoadFromStream(in);
  });
}

void WriteStreet(const std::string& path, const TStreetStructure& street) {
  // SaveToBytes finishes before WriteFileAtomic is entered, so a street that fails to serialise
  // leaves the target file untouched.
  WithFile(path, [&] { WriteFileAtomic(path, street.SaveToBytes()); });
}

// Positional arguments and "--name value" / "--name=value" options.
struct TParsed {
  std::vector<std::string> Positional;
  std::vector<std::pair<std::string, std::string>> Options;
};

// `known` holds the option names with their dashes. An argument counts as an option when it starts
// with two dashes, so a negative number such as "-12.5" stays positional. Options may stand
// before, between or after the positional arguments, whose order is kept.
TParsed Parse(const TArgs& args, const std::vector<std::string>& known) {
  TParsed p;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
      p.Positional.push_back(a);
      continue;
    }
    std::string name = a, value;
    bool inline_value = false;
    // The split is at the first '=', so the value may contain more of them: "--db=dbname=streets"
    // gives the name "--db" and the value "dbname=streets". An empty value after '=' counts as
    // given.
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inline_value = true;
    }
    if (std::find(known.begin(), known.end(), name) == known.end()) throw TUsageError("unknown option " + name);
    if (!inline_value) {
      if (i + 1 >= args.size()) throw TUsageError(name + " needs a value");
      // The next argument is taken as the value whatever it looks like, even when it starts with
      // "--". The increment keeps it from being read again as an argument of its own.
      value = args[++i];
    }
    p.Options.emplace_back(name, value);
  }
  return p;
}

// nullopt means the option was not given, which callers can tell from an option given with an
// empty value.
std::optional<std::string> Option(const TParsed& p, const std::string& name) {
  std::optional<std::string> v;
  for (const auto& [n, value] : p.Options)
    if (n == name) v = value;  // the last one counts
  return v;
}

void ExpectPositional(const TParsed& p, size_t n, const char* what) {
  if (p.Positional.size() != n) throw TUsageError(std::string("expected ") + what);
}

// A whole number from lo to hi, else a usage error naming what it is.
int WholeNumber(const std::string& text, int lo, int hi, const std::string& what) {
  auto n = ParseInt(text);
  if (!n || *n < lo || *n > hi)
    throw TUsageError(what + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return *n;
}

#ifdef ULITSA_CLI_RENDER
// `count` numbers separated by commas ("E,N"), else a usage error naming the option and its form.
std::vector<double> NumberList(const std::string& text, size_t count, const std::string& what,
                               const std::string& form) {
  std::vector<double> out;
  // The test is <= so that an empty piece after a trailing comma is still seen: for "1,2," the
  // third turn starts at the end of the text, and ParseFloat refuses the empty piece. After a
  // proper last number, from is one past the size and the loop ends.
  for (size_t from = 0; from <= text.size();) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::optional<double> v = ParseFloat(std::string_view(text).substr(from, comma - from));
    if (!v) break;
    out.push_back(*v);
    from = comma + 1;
  }
  // The count of numbers alone would let "1,2,x" pass where two are wanted, since the loop stops
  // at x with two read. The two commas, where one is expected, refuse it.
  if (out.size() != count || static_cast<size_t>(std::count(text.begin(), text.end(), ',')) != count - 1)
    throw TUsageError(what + " needs " + form + " (" + std::to_string(count) + " numbers separated by commas), not \"" +
                      text + "\"");
  return out;
}
#endif

// Commands without options: just their files.
std::vector<std::string> Files(const TArgs& args, size_t n, const char* what) {
  // With no known names, Parse refuses each argument that starts with two dashes.
  TParsed p = Parse(args, {});
  ExpectPositional(p, n, what);
  return p.Positional;
}

}  // namespace

int DemoCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--points", "--seed"});
  ExpectPositional(p, 1, "one output file");
  int points = kDemoDefaultPoints;
  if (auto v = Option(p, "--points")) points = WholeNumber(*v, 1, kDemoMaxPoints, "--points");
  uint64_t seed = 1;
  if (auto v = Option(p, "--seed")) {
    // ParseInt reads 32 bits, which sets the upper limit named in the message. The sign is tested
    // before the cast to unsigned, where -1 would turn into 2^64 - 1.
    auto n = ParseInt(*v);
    if (!n || *n < 0) throw TUsageError("--seed needs a whole number from 0 to 2147483647");
    seed = static_cast<uint64_t>(*n);
  }
  // This command draws nothing, so the street gets no batch factory.
  TStreetStructure street(nullptr, DefaultMarkingTable);
  MakeDemoStreet(street, points, seed);
  WriteStreet(p.Positional[0], street);
  out << p.Positional[0] << ": " << street.PointStore.Count() << " points, " << street.ItemCount() << " items\n";
  return 0;
}

namespace {

// Per measured area kind: how many of its items were measured along a measuring axis and their total
// length; for sidewalks and lawns the length and area of the curbs along them.
void PrintAreaMeasures(TStreetStructure& street, int tag, std::ostream& out) {
  int measured = 0;
  double length = 0, curbLength = 0, curbArea = 0;
  for (TAbstractItem* it : street.ItemList(tag).All()) {
    auto* area = dynamic_cast<TPolygonItem*>(it);
    if (!area) continue;
    const TAreaMeasures m = AreaMeasures(*area);
    // An item whose measuring fails is left out of the count and the length, but its curbs are
    // still added below. The curb totals can therefore cover more items than the measured count
    // says.
    if (m.Success) {
      ++measured;
      // A measured item without a length still counts and adds 0.
      length += m.Length.value_or(0);
    }
    if (auto* walk = dynamic_cast<TTrotuarItem*>(it)) {
      curbLength += walk->CurbLength();
      curbArea += walk->CurbArea();
    } else if (auto* lawn = dynamic_cast<TGazonItem*>(it)) {
      curbLength += lawn->CurbLength();
      curbArea += lawn->CurbArea();
    }
  }
  const std::string name = KindByTag(tag).Name;
  out << "measured " << name << ": " << measured << "\n";
  out << "length " << name << ": " << FormatFixed(length, 2) << "\n";
  if (tag == TTrotuarItem::kTag || tag == TGazonItem::kTag) {
    out << "curb length " << name << ": " << FormatFixed(curbLength, 2) << "\n";
    out << "curb area " << name << ": " << FormatFixed(curbArea, 2) << "\n";
  }
}

}  // namespace

// Prints one "label: value" line for each fact. The kinds are walked in tag order three times, so
// the counts stand together, then the areas of the closed kinds, then the axis measures. Kinds
// without items are left out of all three.
int InfoCommand(const TArgs& args, std::ostream& out) {
  const auto files = Files(args, 1, "one street file");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  ReadStreet(files[0], street);
  out << "name: " << street.StreetName << "\n";
  out << "start: " << street.StreetStart << "\n";
  out << "finish: " << street.StreetFinish << "\n";
  const TAbstractItem* axis = street.MainAxis();
  out << "main axis: " << (axis ? axis->Comment() : std::string("nil")) << "\n";
  out << "points: " << street.PointStore.Count() << "\n";
  out << "items: " << street.ItemCount() << "\n";
  for (int tag = 0; tag < kKindCount; ++tag)
    if (int n = street.ItemList(tag).Count()) out << "kind " << KindByTag(tag).Name << ": " << n << "\n";
  for (const std::string& line : street.GroupTable) {
    // Without '=' the find gives npos: substr(0, npos) is then the whole line as the name, and the
    // value is left empty. With several, the first one divides name from value.
    size_t eq = line.find('=');
    out << "group " << line.substr(0, eq) << ": " << (eq == std::string::npos ? "" : line.substr(eq + 1)) << "\n";
  }
  for (int tag = 0; tag < kKindCount; ++tag)
    if (KindByTag(tag).Closed && !street.ItemList(tag).Empty())
      out << "area " << KindByTag(tag).Name << ": " << FormatFixed(street.KindArea(tag), 2) << "\n";
  for (int tag = 0; tag < kKindCount; ++tag)
    if (IsMeasuredAreaTag(tag) && !street.ItemList(tag).Empty()) PrintAreaMeasures(street, tag, out);
  return 0;
}

// The output is what SaveToBytes makes of the loaded street, not a copy of the input bytes.
// Reading has finished before writing starts.
int ConvertCommand(const TArgs& args, std::ostream& /*out*/) {
  const auto files = Files(args, 2, "an input file and an output file");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  ReadStreet(files[0], street);
  WriteStreet(files[1], street);
  return 0;
}

namespace {

// The holder's questions have no one to answer them here: its messages are kept, its dialogs cancelled.
class TCliHolderUi : public IHolderUi {
 public:
  // The latest message shown, kept until MergeCommand clears it; it supplies the reason when
  // OpenFile fails.
  std::optional<std::string> Message;
  void ShowMessage(const std::string& text) override { Message = text; }
  THolderAnswer AskYesNoCancel(const std::string&) override { return THolderAnswer::Cancel; }
  std::optional<std::string> AskSaveFileName(const std::string&) override { return std::nullopt; }
  std::vector<std::string> AskOpenFileNames(const std::string&) override { return {}; }
};

}  // namespace

// Opens the inputs one after another in a single holder, merges them and writes the street that is
// current afterwards. The last argument is the output and those before it are the inputs, so three
// is the least that makes sense. Any input that fails ends the command before the output is
// written.
int MergeCommand(const TArgs& args, std::ostream&) {
  TParsed p = Parse(args, {});
  if (p.Positional.size() < 3) throw TUsageError("needs two street files or more and an output file");
  const std::vector<std::string> inputs(p.Positional.begin(), p.Positional.end() - 1);
  TCliHolderUi ui;
  TStreetsHolderModule holder(ui, nullptr, DefaultMarkingTable);
  for (const std::string& name : inputs) {
    // Cleared for each file, so that a message found after OpenFile belongs to this file and not
    // to an earlier one.
    ui.Message.reset();
    // A file given twice is opened once: the holder says so, and the merge would lack the second copy.
    if (holder.OpenFile(name) < 0 || ui.Message) throw EUlitsaError(name + ": " + ui.Message.value_or(""));
  }
  // The merge starts with the first input as the current street.
  holder.SetCurrent(0);
  holder.MergeAll();
  WriteStreet(p.Positional.back(), holder.CurrentStreet());
  return 0;
}

namespace {

constexpr int kSurveyDemoFrames = 150;

// The figures of a run in the file: time from its first frame to its last, metres travelled between.
struct TRunFigures {
  int64_t FirstMs = 0, LastMs = 0;
  double MinPath = 0, MaxPath = 0;
  bool Any = false;
};

// Takes the least and greatest Time and Path over the records of all streams together, so the
// streams need not start or end at the same moment: 0 to 4960 ms in one and 20 to 4980 ms in
// another give 4980 ms. Without a single record all figures stay 0.
TRunFigures Figures(const TFVideoFile& file) {
  TRunFigures f;
  for (int s = 0; s < file.StreamCount(); ++s)
    for (const TTelemetryRec& r : file.Stream(s).RawTelemetry()) {
      if (!f.Any) {
        // The first record sets both ends. Starting from the zeros instead would hold the minimum
        // at 0 in a run whose times or path begin higher.
        f = {r.Time, r.Time, r.Path, r.Path, true};
        continue;
      }
      f.FirstMs = std::min(f.FirstMs, r.Time);
      f.LastMs = std::max(f.LastMs, r.Time);
      f.MinPath = std::min(f.MinPath, r.Path);
      f.MaxPath = std::max(f.MaxPath, r.Path);
    }
  return f;
}

std::string Seconds(int64_t ms) { return FormatFixed(static_cast<double>(ms) / 1000, 3) + " s"; }
std::string Metres(double m) { return FormatFixed(m, 2) + " m"; }

}  // namespace

// Writes a demo street and a survey run made from it into one folder, as demo.pdr, run.FVideo and
// run.LVideo. The options are checked before the folder is created, so a usage error leaves
// nothing on disk.
int SurveyDemoCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--size", "--frames"});
  ExpectPositional(p, 1, "one output folder");
  TSurveyRunOptions options;
  options.Width = 640;
  options.Height = 480;
  options.Frames = kSurveyDemoFrames;
  if (auto v = Option(p, "--size")) {
    const size_t x = v->find('x');
    // "640x480" splits at position 3 into 640 and 480. Without an 'x' the height is nullopt, and
    // the test below refuses the size before either number is used.
    const auto w = ParseInt(v->substr(0, x)), h = x == std::string::npos ? std::nullopt : ParseInt(v->substr(x + 1));
    if (!w || !h || !TBrelPegCoder::SizeSupported(*w, *h))
      throw TUsageError("--size needs WIDTHxHEIGHT, both multiples of 16, such as 640x480");
    options.Width = *w;
    options.Height = *h;
  }
  if (auto v = Option(p, "--frames")) options.Frames = WholeNumber(*v, 2, kSurveyMaxFrames, "--frames");

  const std::filesystem::path dir = p.Positional[0];
  std::error_code ec;
  // A folder that already exists is no error. With ec passed in, a failure is reported there
  // instead of being thrown as a filesystem exception, so it can be raised as EUlitsaError with
  // the folder's name.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw EUlitsaError(dir.string() + ": the folder cannot be made: " + ec.message());
  TStreetStructure street(nullptr, DefaultMarkingTable);
  MakeDemoStreet(street, kSurveyStreetPoints);
  const std::string streetFile = (dir / "demo.pdr").string(), runFile = (dir / "run.FVideo").string();
  WriteStreet(streetFile, street);
  // Declared outside the lambda that fills it, because the summary line needs it afterwards.
  TSurveyRunInfo info;
  WithFile(runFile, [&] { info = WriteSurveyRun(street, runFile, dir / "run.LVideo", options); });
  out << streetFile << ": " << street.PointStore.Count() << " points, " << street.ItemCount() << " items\n";
  out << runFile << ": " << info.Streams << " streams of " << info.FramesPerStream << " frames, " << options.Width
      << "x" << options.Height << ", " << Seconds(info.DurationMs) << ", " << Metres(info.PathLength) << "\n";
  return 0;
}

// The file is opened and read inside one WithFile, so an EUlitsaError from any step names it.
// Lines are printed as the facts are found, so a failure part way leaves the earlier lines in the
// output.
int SurveyInfoCommand(const TArgs& args, std::ostream& out) {
  const auto files = Files(args, 1, "one survey file (.FVideo)");
  WithFile(files[0], [&] {
    TFVideoFile file(files[0], false);
    out << "size: " << file.Width() << "x" << file.Height() << "\n";
    out << "quality: " << file.Quality() << "\n";
    out << "streams: " << file.StreamCount() << "\n";
    for (int s = 0; s < file.StreamCount(); ++s)
      out << "stream " << s << " frames: " << file.Stream(s).FrameCount() << "\n";
    const TRunFigures f = Figures(file);
    out << "duration: " << Seconds(f.LastMs - f.FirstMs) << "\n";
    out << "path length: " << Metres(f.MaxPath - f.MinPath) << "\n";
  });
  return 0;
}

// Decodes one frame of a survey stream and saves it as an RGB picture. The size and quality given
// to the decoder come from the survey file itself, and the picture takes its size from the decoded
// image.
int FrameCommand(const TArgs& args, std::ostream& /*out*/) {
  const auto files = Files(args, 4, "a survey file, a stream, a frame and an output file");
  const int stream = WholeNumber(files[1], 0, std::numeric_limits<int32_t>::max(), "STREAM");
  const int frame = WholeNumber(files[2], 0, std::numeric_limits<int32_t>::max(), "INDEX");
  TFrameImage image;
  WithFile(files[0], [&] {
    TFVideoFile file(files[0], false);
    TBrelPegCoder decoder(file.Width(), file.Height(), file.Quality());
    decoder.DecodeFrame(file.Stream(stream).ReadFrameBlock(frame), 0, image);
  });
  std::vector<uint8_t> rgb;
  rgb.reserve(image.Pixels.size() * 3);
  // Each pixel is one packed 32-bit value. It is taken apart into the R, G, B byte order that
  // EncodePng expects for three channels.
  for (uint32_t px : image.Pixels)
    rgb.insert(rgb.end(), {uint8_t(RedOf(px)), uint8_t(GreenOf(px)), uint8_t(BlueOf(px))});
  // The picture has its own WithFile, so a write error names the output and not the survey file.
  WithFile(files[3], [&] { WritePngFile(files[3], image.Width, image.Height, 3, rgb); });
  return 0;
}

namespace {

// STREAM and INDEX of a run, checked against it.
void CheckFrame(const TFVideoFile& file, int stream, int frame) {
  // Only the upper end is tested, because WholeNumber has already refused negative numbers; with
  // two streams the highest valid one is 1. The stream has to be tested before the frame, since
  // the frame test goes through file.Stream(stream).
  if (stream >= file.StreamCount())
    throw EUlitsaError("no stream " + std::to_string(stream) + ": the run has " + std::to_string(file.StreamCount()));
  if (frame >= file.Stream(stream).FrameCount())
    throw EUlitsaError("no frame " + std::to_string(frame) + ": stream " + std::to_string(stream) + " has " +
                       std::to_string(file.Stream(stream).FrameCount()));
}

}  // namespace

// Prints where a point given by X, Y and Z falls in one frame. The camera is built from the
// telemetry of that frame, the platform of the file and the camera parameters of the stream.
// Negative coordinates need no special treatment, as a single dash does not make an option.
int ProjectCommand(const TArgs& args, std::ostream& out) {
  const auto a = Files(args, 6, "a survey file, a stream, a frame and the point's X, Y and Z");
  const int stream = WholeNumber(a[1], 0, std::numeric_limits<int32_t>::max(), "STREAM");
  const int frame = WholeNumber(a[2], 0, std::numeric_limits<int32_t>::max(), "INDEX");
  double xyz[3];
  // The same index picks the letter for the message and the argument: a bad a[4] has i = 1 and is
  // reported as Y.
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> v = ParseFloat(a[size_t(3 + i)]);
    if (!v || !std::isfinite(*v))
      throw TUsageError(std::string("XYZ").substr(size_t(i), 1) + " needs a number, not \"" + a[size_t(3 + i)] + "\"");
    xyz[i] = *v;
  }
  WithFile(a[0], [&] {
    const TFVideoFile file(a[0], false);
    CheckFrame(file, stream, frame);
    const TFVideoStream& s = file.Stream(stream);
    const TVideoCamera camera(s.GetTelemetry(frame), file.GetPlatform(), s.GetCamParams(), file.Width(), file.Height());
    const std::optional<TXYZ> p = camera.Project({xyz[0], xyz[1], xyz[2]});
    char line[64];
    // An empty answer from Project is a result and not a failure: "behind" is printed and the
    // command still returns 0.
    if (p)
      std::snprintf(line, sizeof line, "%.3f %.3f\n", p->X, p->Y);
    else
      std::snprintf(line, sizeof line, "behind\n");
    out << line;
  });
  return 0;
}

int OverlayCommand(const TArgs& args, std::ostream& out) {
#ifdef ULITSA_CLI_RENDER
  const auto a = Files(args, 5, "a survey file, a stream, a frame, a street file and an output picture");
  const int stream = WholeNumber(a[1], 0, std::numeric_limits<int32_t>::max(), "STREAM");
  const int frame = WholeNumber(a[2], 0, std::numeric_limits<int32_t>::max(), "INDEX");
  // This opening serves just to check the stream and frame before the street is loaded. The
  // renderer later gets the path and the two numbers, not this object.
  WithFile(a[0], [&] {
    const TFVideoFile file(a[0], false);
    CheckFrame(file, stream, frame);
  });
  // Declared before the street, which is given a pointer to it, and therefore destroyed after it.
  TDxBatchFactory batches;
  TStreetStructure street(&batches, DefaultMarkingTable);
  ReadStreet(a[3], street);
  // The street was read outside this block, so its errors carry its own name and not that of the
  // survey file.
  WithFile(a[0], [&] { RenderOverlayPng(a[0], stream, frame, street, a[4]); });
  out << a[4] << "\n";
  return 0;
#else
  (void)args;
  (void)out;
  throw TUsageError("overlay needs ulitsa-cli built with the Qt side");
#endif
}

namespace {

// "--list" is a flag without a value: answers whether it was given, and the other arguments.
bool TakeListFlag(const TArgs& args, TArgs& rest) {
  bool list = false;
  // The flag has to be gone before Parse runs, which would refuse "--list" as an unknown option.
  // It may stand anywhere among the arguments, and giving it twice changes nothing.
  for (const std::string& a : args) {
    if (a == "--list")
      list = true;
    else
      rest.push_back(a);
  }
  return list;
}

// A listing names what there is; the street is read all the same, so that a file that is no street is
// told as such.
void ListFor(const TParsed& p, const std::function<void()>& list) {
  // With the flag taken out, the street file must be all that remains; a report name or output
  // file beside --list is a usage error.
  ExpectPositional(p, 1, "a street file and --list");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  ReadStreet(p.Positional[0], street);
  // Reached only when the street was read without an exception, so a bad file prints no listing.
  list();
}
}  // namespace

int ReportCommand(const TArgs& args, std::ostream& out) {
  // Registration stands before both uses of the reports, the listing and the search by key.
  RegisterReports();
  TArgs rest;
  const bool list = TakeListFlag(args, rest);
  TParsed p = Parse(rest, {});
  if (list) {
    ListFor(p, [&] {
      for (const TKindReportDef& def : KindReports()) out << def.Key << ": " << def.Title << "\n";
    });
    return 0;
  }
  ExpectPositional(p, 3, "a street file, a report and an output file");
  // Looked up before the street is read, so a mistyped key is reported without loading the file.
  const TKindReportDef* def = FindKindReport(p.Positional[1]);
  if (!def) throw TUsageError("no report " + p.Positional[1] + " (report FILE.pdr --list names them)");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  ReadStreet(p.Positional[0], street);
  // Every item of the kind, in list order, as if all of them were selected.
  const std::vector<TAbstractItem*> items = street.ItemList(def->Tag).All();
  const TReportList report = def->Build(street, items);
  WithFile(p.Positional[2], [&] { report.SaveToFile(p.Positional[2]); });
  out << p.Positional[2] << ": " << def->Title << ", " << report.RowCount() << " rows\n";
  return 0;
}

// Finds the view in one of two ways. With --bbox the given box is fitted to the picture with no
// margin. Otherwise the whole street is fitted first, then --scale replaces the scale and --center
// the centre, each independently, so either may be given alone. All options are checked before the
// street is read. Built without ULITSA_CLI_RENDER, the command just raises a usage error.
int RenderCommand(const TArgs& args, std::ostream& out) {
#ifdef ULITSA_CLI_RENDER
  TParsed p = Parse(args, {"--width", "--height", "--center", "--scale", "--bbox"});
  ExpectPositional(p, 2, "a street file and an output picture");
  int width = 1600, height = 1200;
  if (auto v = Option(p, "--width")) width = WholeNumber(*v, 16, 16384, "--width");
  if (auto v = Option(p, "--height")) height = WholeNumber(*v, 16, 16384, "--height");
  const std::optional<std::string> centerText = Option(p, "--center"), scaleText = Option(p, "--scale"),
                                   boxText = Option(p, "--bbox");
  // The box settles both centre and scale, so it cannot be combined with either option.
  if (boxText && (centerText || scaleText)) throw TUsageError("--bbox goes without --center and --scale");
  std::optional<TXYZ> center;
  if (centerText) {
    const std::vector<double> c = NumberList(*centerText, 2, "--center", "E,N");
    center = TXYZ{c[0], c[1], 0};
  }
  std::optional<double> metresPerPixel;
  if (scaleText) {
    constexpr double kMinScale = 0.01, kMaxScale = 1e9;
    // Text without the "1:" prefix gives nullopt and so the usage error. "1:500" gives 500, and an
    // inch of the picture then spans 500 * 0.0254 = 12.7 metres of the plan, shared among the
    // stated dots per inch.
    const std::optional<double> n =
        scaleText->compare(0, 2, "1:") == 0 ? ParseFloat(std::string_view(*scaleText).substr(2)) : std::nullopt;
    if (!n || *n < kMinScale || *n > kMaxScale)
      throw TUsageError("--scale needs 1:N with N from 0.01 to 1000000000, not \"" + *scaleText + "\"");
    // N metres of the plan to a metre of the picture, at the stated dots per inch.
    metresPerPixel = *n * 0.0254 / kStatedDpi;
  }
  std::optional<std::vector<double>> box;
  if (boxText) {
    box = NumberList(*boxText, 4, "--bbox", "E0,N0,E1,N1");
    // The least side also refuses swapped corners, whose difference is negative, so FitBoxView
    // gets no empty or reversed box from this option.
    constexpr double kMinSide = 0.001;
    if (!((*box)[2] - (*box)[0] >= kMinSide && (*box)[3] - (*box)[1] >= kMinSide))
      throw TUsageError("--bbox needs E0 < E1 and N0 < N1, at least a millimetre apart, not \"" + *boxText + "\"");
  }

  // The kinds' batches are the renderer's, so that what they draw reaches the picture.
  TDxBatchFactory batches;
  TStreetStructure street(&batches, DefaultMarkingTable);
  ReadStreet(p.Positional[0], street);
  TPlanView view;
  if (box) {
    view = FitBoxView((*box)[0], (*box)[1], (*box)[2], (*box)[3], width, height, 0);
  } else {
    const TPointStructure::TBounds b = street.PointStore.GetBounds();
    // A share of the shorter picture side, but at least 2 pixels however small the picture is.
    const int margin = std::max(2, std::min(width, height) / kRenderMarginShare);
    // A street of fewer than two points has no extent: the origin, as the plan shows it.
    view = street.PointStore.Count() < 2 ? ShowAllView(b.MinX, b.MinY, b.MaxX, b.MaxY, street.PointStore.Count())
                                         : FitBoxView(b.MinX, b.MinY, b.MaxX, b.MaxY, width, height, margin);
    // Only the scale is taken from the view PixelSizeView makes. The centre stays that of the
    // fitted street until --center, if given, replaces it on the next line.
    if (metresPerPixel) view.Scale = PixelSizeView(view.Center, *metresPerPixel, width).Scale;
    if (center) view.Center = *center;
  }
  RenderStreetPng(street, view, width, height, p.Positional[1]);
  out << p.Positional[1] << ": " << width << "x" << height << "\n";
  return 0;
#else
  (void)args;
  (void)out;
  throw TUsageError("render is not built in this tool (it needs the Qt side)");
#endif
}

// Writes the lines of the street summary to a text file. The number printed is the count of
// calculation area items in the street, not the count of lines written.
int SummaryCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {});
  ExpectPositional(p, 2, "a street file and an output file");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  ReadStreet(p.Positional[0], street);
  const std::vector<std::string> lines = StreetSummaryReport(street);
  WithFile(p.Positional[1], [&] { WriteFileAtomic(p.Positional[1], SavedTextBytes(lines)); });
  out << p.Positional[1] << ": " << street.ItemList(TKind::CalcArea).Count() << " calculation areas\n";
  return 0;
}

// Goes through the same steps as ReportCommand: the flag is taken out, a listing ends early, and
// the key is looked up before the street is read. RunPasspCheck gets the whole street where a
// report gets the items of one kind.
int CheckCommand(const TArgs& args, std::ostream& out) {
  TArgs rest;
  const bool list = TakeListFlag(args, rest);
  TParsed p = Parse(rest, {});
  if (list) {
    ListFor(p, [&] {
      for (const TPasspCheckDef& def : PasspCheckDefs()) out << def.Key << ": " << def.Title << "\n";
    });
    return 0;
  }
  ExpectPositional(p, 3, "a street file, a check and an output file");
  const TPasspCheckDef* def = FindPasspCheck(p.Positional[1]);
  if (!def) throw TUsageError("no check " + p.Positional[1] + " (check FILE.pdr --list names them)");
  TStreetStructure street(nullptr, DefaultMarkingTable);
  ReadStreet(p.Positional[0], street);
  const TReportList report = RunPasspCheck(street, def->Check);
  WithFile(p.Positional[2], [&] { report.SaveToFile(p.Positional[2]); });
  out << p.Positional[2] << ": " << def->Title << ", " << report.RowCount() << " rows\n";
  return 0;
}

// ---- the street database: the connection the libpq way, or --db CONNECTION ----

namespace {

std::string DatabaseConnection(const TParsed& p) { return Option(p, "--db").value_or(""); }

}  // namespace

int DbInitCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--db"});
  ExpectPositional(p, 0, "no files");
  TStreetDatabase db(DatabaseConnection(p));
  // Asked before Init, so that the output can tell a database that was already at kSchemaVersion
  // from one that was not.
  const int before = db.SchemaVersion();
  db.Init();
  out << "schema: " << TStreetDatabase::kSchemaVersion
      << (before == TStreetDatabase::kSchemaVersion ? "" : " (created)") << "\n";
  return 0;
}

// One connection serves all the files, which are taken in the order given. The first failure ends
// the command: files before it have already been published and reported, and those after it are
// not opened.
int DbPublishCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--db"});
  if (p.Positional.empty()) throw TUsageError("expected FILE.pdr...");
  TStreetDatabase db(DatabaseConnection(p));
  for (const std::string& path : p.Positional) {
    TStreetStructure street;
    ReadStreet(path, street);
    // A street without a name is published under its file's name.
    const std::string name =
        street.StreetName.empty() ? std::filesystem::path(path).stem().string() : street.StreetName;
    WithFile(path, [&] { db.Publish(street, name); });
    out << name << ": version 1\n";
  }
  return 0;
}

// Prints one street per line with its fields separated by tabs: name, version, and who saved it
// when. A fourth field appears only while the street has a lock holder, so a reader of this output
// has to accept both lengths.
int DbListCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--db"});
  if (p.Positional.size() > 1) throw TUsageError("expected at most a SEARCH text");
  TStreetDatabase db(DatabaseConnection(p));
  for (const TDbStreet& s : db.List(p.Positional.empty() ? "" : p.Positional[0])) {
    out << s.Name << "\tversion " << s.Version << "\tsaved by " << s.SavedBy << " " << s.SavedAt;
    if (!s.LockHolder.empty()) out << "\tlocked by " << s.LockHolder << " since " << s.LockSince;
    out << "\n";
  }
  return 0;
}

// Writes the bytes as the database returns them, without loading them as a street. Fetching comes
// before writing, so a fetch that throws leaves the output file untouched.
int DbFetchCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--db"});
  ExpectPositional(p, 2, "NAME OUT.pdr");
  TStreetDatabase db(DatabaseConnection(p));
  int64_t version = 0;
  const std::vector<uint8_t> bytes = db.Fetch(p.Positional[0], &version);
  WithFile(p.Positional[1], [&] { WriteFileAtomic(p.Positional[1], bytes); });
  out << p.Positional[0] << ": version " << version << "\n";
  return 0;
}

}  // namespace ulitsa::cli
