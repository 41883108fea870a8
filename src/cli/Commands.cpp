#include "cli/Commands.h"

#include <algorithm>
#include <optional>

#include "base/BinaryStream.h"
#include "base/Numbers.h"
#include "model/DemoStreet.h"
#include "model/StreetStructure.h"

namespace ulitsa::cli {

namespace {

// Errors of a file carry its name before the reader's message.
template <class F>
void WithFile(const std::string& path, F&& f) {
  try {
    f();
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(path + ": " + e.what());
  }
}

void ReadStreet(const std::string& path, TStreetStructure& street) {
  WithFile(path, [&] {
    TReadStream in = TReadStream::FromFile(path);
    street.LoadFromStream(in);
  });
}

void WriteStreet(const std::string& path, const TStreetStructure& street) {
  WithFile(path, [&] {
    TWriteStream out;
    street.SaveToStream(out);
    WriteFileAtomic(path, out.Bytes());
  });
}

// Positional arguments and "--name value" / "--name=value" options.
struct TParsed {
  std::vector<std::string> Positional;
  std::vector<std::pair<std::string, std::string>> Options;
};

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
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inline_value = true;
    }
    if (std::find(known.begin(), known.end(), name) == known.end()) throw TUsageError("unknown option " + name);
    if (!inline_value) {
      if (i + 1 >= args.size()) throw TUsageError(name + " needs a value");
      value = args[++i];
    }
    p.Options.emplace_back(name, value);
  }
  return p;
}

std::optional<std::string> Option(const TParsed& p, const std::string& name) {
  std::optional<std::string> v;
  for (const auto& [n, value] : p.Options)
    if (n == name) v = value;  // the last one counts
  return v;
}

void ExpectPositional(const TParsed& p, size_t n, const char* what) {
  if (p.Positional.size() != n) throw TUsageError(std::string("expected ") + what);
}

// Commands without options: just their files.
std::vector<std::string> Files(const TArgs& args, size_t n, const char* what) {
  TParsed p = Parse(args, {});
  ExpectPositional(p, n, what);
  return p.Positional;
}

}  // namespace

int DemoCommand(const TArgs& args, std::ostream& out) {
  TParsed p = Parse(args, {"--points", "--seed"});
  ExpectPositional(p, 1, "one output file");
  int points = kDemoDefaultPoints;
  if (auto v = Option(p, "--points")) {
    auto n = ParseInt(*v);
    if (!n || *n < 1 || *n > kDemoMaxPoints)
      throw TUsageError("--points needs a whole number from 1 to " + std::to_string(kDemoMaxPoints));
    points = *n;
  }
  uint64_t seed = 1;
  if (auto v = Option(p, "--seed")) {
    auto n = ParseInt(*v);
    if (!n || *n < 0) throw TUsageError("--seed needs a whole number from 0 to 2147483647");
    seed = static_cast<uint64_t>(*n);
  }
  TStreetStructure street;
  MakeDemoStreet(street, points, seed);
  WriteStreet(p.Positional[0], street);
  out << p.Positional[0] << ": " << street.PointStore.Count() << " points, " << street.ItemCount() << " items\n";
  return 0;
}

int InfoCommand(const TArgs& args, std::ostream& out) {
  const auto files = Files(args, 1, "one street file");
  TStreetStructure street;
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
    size_t eq = line.find('=');
    out << "group " << line.substr(0, eq) << ": " << (eq == std::string::npos ? "" : line.substr(eq + 1)) << "\n";
  }
  for (int tag = 0; tag < kKindCount; ++tag)
    if (KindByTag(tag).Closed && !street.ItemList(tag).Empty())
      out << "area " << KindByTag(tag).Name << ": " << FormatFixed(street.KindArea(tag), 2) << "\n";
  return 0;
}

int ConvertCommand(const TArgs& args, std::ostream& out) {
  const auto files = Files(args, 2, "an input file and an output file");
  TStreetStructure street;
  ReadStreet(files[0], street);
  WriteStreet(files[1], street);
  return 0;
}

}  // namespace ulitsa::cli
