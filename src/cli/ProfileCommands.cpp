// The measuring-bar commands: importing a ".profile" file into a street, and making such files.
#include <fstream>
#include <iterator>

#include "base/BinaryStream.h"
#include "base/Error.h"
#include "cli/Commands.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "profile/BarFile.h"
#include "profile/Profile.h"

namespace ulitsa::cli {

namespace {

// Binary mode and stream buffer iterators take the bytes as they are, with no line end conversion
// and no skipped blanks. An empty file gives an empty vector; one that does not open throws.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw EUlitsaError(path + ": cannot open the file");
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

// Works in three stages, load, import and write, and each stage puts the path of its own file
// before the error text. The output is written only after the first two have succeeded.
int ProfileCommand(const TArgs& args, std::ostream& out) {
  if (args.size() != 3) throw TUsageError("expected a street file, a .profile file and an output file");
  // No batch factory is passed, since this command draws nothing.
  TStreetStructure street(nullptr, DefaultMarkingTable);
  try {
    TReadStream in = TReadStream::FromFile(args[0]);
    street.LoadFromStream(in);
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(args[0] + ": " + e.what());
  }
  TProfileImport made;
  try {
    made = ImportProfiles(street, ReadBytes(args[1]), args[1]);
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(args[1] + ": " + e.what());
  }
  try {
    // The street is turned into bytes before the write is called, so a failure to serialize it
    // leaves the output file untouched.
    WriteFileAtomic(args[2], street.SaveToBytes());
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(args[2] + ": " + e.what());
  }
  out << args[1] << ": " << made.Profiles << " profiles, " << made.Lines.size() << " design lines";
  if (made.Skipped) out << " (" << made.Skipped << " without heights)";
  out << "\n";
  return 0;
}

int BarDemoCommand(const TArgs& args, std::ostream& out) {
  std::string path;
  int profiles = 12;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--profiles") {
      if (i + 1 >= args.size()) throw TUsageError("--profiles needs a value");
      try {
        // Text that is not a number and a number too big for int both throw here. The handler
        // turns them into -1, which the range check below refuses, so one message serves every bad
        // value.
        profiles = std::stoi(args[++i]);
      } catch (const std::exception&) {
        profiles = -1;
      }
      if (profiles < 1 || profiles > 1000000) throw TUsageError("--profiles needs a whole number from 1 to 1000000");
    } else if (path.empty()) {
      path = args[i];
    } else {
      throw TUsageError("expected one output file");
    }
  }
  if (path.empty()) throw TUsageError("expected one output file");
  // The whole file is built in memory first, and its size is reported at the end.
  const auto bytes = MakeBarFile(BarSession(profiles));
  try {
    WriteFileAtomic(path, bytes);
  } catch (const EUlitsaError& e) {
    throw EUlitsaError(path + ": " + e.what());
  }
  out << path << ": " << profiles << " profiles, " << bytes.size() << " bytes\n";
  return 0;
}

}  // namespace ulitsa::cli
