// Runs the built ulitsa-cli in a temporary folder.
#include <gtest/gtest.h>

#include <set>

#include "base/Numbers.h"
#include "cli/CliSupport.h"
#include "demo/DemoStreet.h"
#include "items/AreaItems.h"
#include "items/AreaMeasures.h"
#include "model/StreetStructure.h"

using namespace ulitsa;
using namespace ulitsa::clitest;

// The tool writes a street and describes it in a second run; the same street is then built in this
// process, and each printed figure is compared with the model's own. The closing size check makes
// a line nobody expected fail as well.
TEST_F(CliTest, InfoShowsWhatTheDemoStreetHolds) {
  TRun demo = Run("demo street.pdr --points 3000");
  ASSERT_EQ(demo.Status, 0) << demo.Err;
  TRun info = Run("info street.pdr");
  ASSERT_EQ(info.Status, 0) << info.Err;
  EXPECT_TRUE(info.Err.empty()) << info.Err;
  auto m = ParseInfo(info.Out);

  // The same street made here: every figure the tool prints must be the model's.
  TStreetStructure expected(nullptr, ToolsMarkingTable);
  MakeDemoStreet(expected, 3000);
  EXPECT_EQ(m["name"], "проспект Мира");
  EXPECT_EQ(m["start"], expected.StreetStart);
  EXPECT_EQ(m["finish"], expected.StreetFinish);
  EXPECT_EQ(m["main axis"], "Основная ось");
  EXPECT_EQ(m["points"], std::to_string(expected.PointStore.Count()));
  EXPECT_EQ(m["items"], std::to_string(expected.ItemCount()));
  EXPECT_EQ(m["group Деревья"], "ON");
  size_t kinds = 0, areas = 0;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const std::string name = KindByTag(tag).Name;
    const int n = expected.ItemList(tag).Count();
    if (n == 0) {
      // count() is used because m[...] would insert the missing key, and the check of m.size() at
      // the end would then count it.
      EXPECT_EQ(m.count("kind " + name), 0u) << name;
      continue;
    }
    ++kinds;
    EXPECT_EQ(m["kind " + name], std::to_string(n)) << name;
    if (KindByTag(tag).Closed) {
      ++areas;
      EXPECT_EQ(m["area " + name], FormatFixed(expected.KindArea(tag), 2)) << name;
    }
  }
  // Each measured area kind: its items measured along an axis and their length; the curbs along sidewalks
  // and lawns. (The curb area depends on the run's curb width dictionary: a number.)
  size_t measures = 0;
  for (int tag = 0; tag < kKindCount; ++tag) {
    // The tool is expected to print these lines only for kinds that have items, so empty kinds add
    // nothing to measures.
    if (!IsMeasuredAreaTag(tag) || expected.ItemList(tag).Empty()) continue;
    const std::string name = KindByTag(tag).Name;
    int measured = 0;
    double length = 0, curbs = 0;
    for (TAbstractItem* it : expected.ItemList(tag).All()) {
      // The cast is to a reference: an item of a measured kind that is no TPolygonItem throws
      // std::bad_cast here rather than being passed over.
      const TAreaMeasures a = AreaMeasures(*dynamic_cast<TPolygonItem*>(it));
      // Success adds 1 or 0, so measured counts the items that could be measured; an item without
      // a length adds 0 to the sum below.
      measured += a.Success;
      length += a.Length.value_or(0);
      if (auto* walk = dynamic_cast<TTrotuarItem*>(it)) curbs += walk->CurbLength();
      if (auto* lawn = dynamic_cast<TGazonItem*>(it)) curbs += lawn->CurbLength();
    }
    EXPECT_EQ(m["measured " + name], std::to_string(measured)) << name;
    EXPECT_EQ(m["length " + name], FormatFixed(length, 2)) << name;
    measures += 2;
    if (tag == TTrotuarItem::kTag || tag == TGazonItem::kTag) {
      EXPECT_EQ(m["curb length " + name], FormatFixed(curbs, 2)) << name;
      EXPECT_TRUE(ParseFloat(m["curb area " + name])) << name;
      measures += 2;
    }
  }
  // These two make sure the demo street really has measured items and curbs, so that the
  // comparisons above are not just zero against zero.
  EXPECT_NE(m["measured Разд. полоса"], "0");
  EXPECT_NE(m["curb length Газон"], "0.00");
  // The 6 are name, start, finish, main axis, points and items, and the 1 is the tree group. Each
  // measured kind adds 2 lines, or 4 if it is a sidewalk or a lawn.
  EXPECT_EQ(m.size(), 6 + kinds + 1 + areas + measures) << info.Out;
  // Kinds in tag order: the roadway comes before the curb, the curb before the axis.
  EXPECT_LT(info.Out.find("kind Проезжая часть:"), info.Out.find("kind Борт:"));
  EXPECT_LT(info.Out.find("kind Борт:"), info.Out.find("kind Направляющая:"));
}

// Loading and saving must give back the same bytes. The chain a to b to c also shows that a
// converted file converts unchanged, and the model's own output is compared last.
TEST_F(CliTest, ConvertKeepsEveryByte) {
  ASSERT_EQ(Run("demo a.pdr").Status, 0);
  ASSERT_EQ(Run("demo again.pdr").Status, 0);
  EXPECT_EQ(ReadBytes(Dir / "a.pdr"), ReadBytes(Dir / "again.pdr")) << "same arguments, same file";
  ASSERT_EQ(Run("convert a.pdr b.pdr").Status, 0);
  ASSERT_EQ(Run("convert b.pdr c.pdr").Status, 0);
  const auto a = ReadBytes(Dir / "a.pdr");
  // The size floor keeps the equalities below from holding merely because the files are all but
  // empty.
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(ReadBytes(Dir / "b.pdr"), a);
  EXPECT_EQ(ReadBytes(Dir / "c.pdr"), a);
  // The tool writes what the model writes.
  TStreetStructure street(nullptr, ToolsMarkingTable);
  // Neither this call nor "demo a.pdr" gives a point count or a seed, so the comparison also
  // requires the defaults of the two to agree.
  MakeDemoStreet(street);
  TWriteStream out;
  street.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), a);
  // Converting a file onto itself keeps it too.
  ASSERT_EQ(Run("convert b.pdr b.pdr").Status, 0);
  // This fails if the tool truncates its output before it has read the input, as both are the same
  // file here.
  EXPECT_EQ(ReadBytes(Dir / "b.pdr"), a);
}

TEST_F(CliTest, BadFilesGiveTheReadersMessageAndStatusOne) {
  ASSERT_EQ(Run("demo good.pdr --points 500").Status, 0);
  const auto good = ReadBytes(Dir / "good.pdr");
  // Gives the offset of the first occurrence of an 8-byte identifier in the good file. It reads
  // exactly 8 characters of ident, so a shorter string must not be passed.
  auto at = [&](const char* ident) {
    auto it = std::search(good.begin(), good.end(), ident, ident + 8);
    EXPECT_NE(it, good.end()) << ident;
    return static_cast<size_t>(it - good.begin());
  };
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Reader;  // what the message must name
  };
  // The first two files are cut a little way past an identifier, so the reader recognises the
  // section and then runs out of data inside it. The garbage is 4000 bytes long so that the wrong
  // identifier, not a lack of data, is what gets reported.
  const std::vector<TCase> cases{
      {"in the points", std::vector<uint8_t>(good.begin(), good.begin() + at("PNTSTRCT") + 100),
       "TPointStructure.LoadFromStream"},
      {"in an item", std::vector<uint8_t>(good.begin(), good.begin() + at("ITEMLIST") + 40), "LoadFromStream"},
      {"garbage", std::vector<uint8_t>(4000, 0x5A), "StreetStructure.LoadFromStream: StreamIdent<>siStreet"},
      {"empty", {}, "StreetStructure.LoadFromStream"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(Dir / "bad.pdr", c.Bytes);
    for (const char* cmd : {"info bad.pdr", "convert bad.pdr out.pdr"}) {
      TRun r = Run(cmd);
      EXPECT_EQ(r.Status, 1) << cmd;
      EXPECT_TRUE(r.Out.empty()) << r.Out;
      EXPECT_NE(r.Err.find("bad.pdr"), std::string::npos) << r.Err;
      EXPECT_NE(r.Err.find(c.Reader), std::string::npos) << r.Err;
      // The folder is not cleared between cases, so an out.pdr written by one of them would fail
      // the later ones too.
      EXPECT_FALSE(fs::exists(Dir / "out.pdr")) << "nothing is written from a bad file";
    }
  }
  TRun missing = Run("info nowhere.pdr");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("nowhere.pdr"), std::string::npos) << missing.Err;
  // Output that cannot be written is an error too.
  if (fs::exists("/dev/full")) {
    // Every write to /dev/full fails for lack of space. Run still reads out.txt, which an earlier
    // run left, so full.Out tells nothing about this run and only the status and the error text
    // are checked.
    TRun full = Run("info good.pdr", "/dev/full");
    EXPECT_EQ(full.Status, 1);
    EXPECT_FALSE(full.Err.empty());
  }
  // A street that cannot be written: the folder does not exist.
  TRun unwritable = Run("convert good.pdr no/such/folder/x.pdr");
  EXPECT_EQ(unwritable.Status, 1);
  EXPECT_NE(unwritable.Err.find("x.pdr"), std::string::npos) << unwritable.Err;
}

TEST_F(CliTest, ArgumentsThatFitNoCommandGiveTheUsage) {
  // Status 2 stands for a command line that cannot be understood, against 1 for a command that
  // failed at its work. The list covers missing and surplus names, a count that is zero, not a
  // number or absent, an unknown option and an unknown command.
  for (const char* args : {"", "info", "convert a.pdr", "info a.pdr b.pdr", "demo", "demo x.pdr --points 0",
                           "demo x.pdr --points many", "demo x.pdr --points", "demo x.pdr --size 5", "render x.pdr"}) {
    TRun r = Run(args);
    EXPECT_EQ(r.Status, 2) << "'" << args << "'";
    EXPECT_NE(r.Err.find("Usage: ulitsa-cli"), std::string::npos) << "'" << args << "': " << r.Err;
    EXPECT_TRUE(r.Out.empty()) << "'" << args << "'";
  }
  // Must come before the valid demo run below, which creates x.pdr.
  EXPECT_FALSE(fs::exists(Dir / "x.pdr"));
  TRun help = Run("help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: ulitsa-cli"), std::string::npos);
  // An option's value may follow an equals sign or a space; both forms are used here.
  TRun ok = Run("demo x.pdr --points=800 --seed 3");
  EXPECT_EQ(ok.Status, 0) << ok.Err;
  EXPECT_TRUE(fs::exists(Dir / "x.pdr"));
}

TEST_F(CliTest, MergeAppendsTheOtherStreetsIntoTheFirstFromTheLast) {
  ASSERT_EQ(Run("demo a.pdr --points 300 --seed 1").Status, 0);
  ASSERT_EQ(Run("demo b.pdr --points 500 --seed 2").Status, 0);
  ASSERT_EQ(Run("demo c.pdr --points 200 --seed 3").Status, 0);
  TRun r = Run("merge a.pdr b.pdr c.pdr m.pdr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(r.Out.empty()) << r.Out;
  // The same as the model's merge: c, then b appended into a.
  auto read = [&](const char* name, TStreetStructure& s) {
    const auto bytes = ReadBytes(Dir / name);
    TReadStream in(bytes.data(), bytes.size(), name);
    s.LoadFromStream(in);
  };
  TStreetStructure a, b, c;
  read("a.pdr", a);
  read("b.pdr", b);
  read("c.pdr", c);
  // The totals are taken before AppendStreet, because a grows with each call and would then count
  // the appended items and points twice.
  const int items = a.ItemCount() + b.ItemCount() + c.ItemCount();
  const int points = a.PointStore.Count() + b.PointStore.Count() + c.PointStore.Count();
  // The order matters: the result is compared byte for byte, and appending b before c would put
  // their contents the other way round.
  a.AppendStreet(c);
  a.AppendStreet(b);
  EXPECT_EQ(ReadBytes(Dir / "m.pdr"), a.SaveToBytes());
  const auto info = ParseInfo(Run("info m.pdr").Out);
  EXPECT_EQ(info.at("items"), std::to_string(items));
  EXPECT_EQ(info.at("points"), std::to_string(points));

  // A street whose Ids reach the end of their range merged with a copy of itself: every Id unique.
  fs::copy_file(fs::path(ULITSA_SOURCE_DIR) / "fuzz/regressions/street_reader/item-id-at-int32-max.pdr",
                Dir / "top.pdr");
  // The copy needs a name of its own, since the same file named twice is refused, as a case
  // further down checks.
  fs::copy_file(Dir / "top.pdr", Dir / "top2.pdr");
  r = Run("merge top.pdr top2.pdr a.pdr top-merged.pdr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  TStreetStructure merged;
  read("top-merged.pdr", merged);
  for (int tag = 0; tag < kKindCount; ++tag) {
    // A new set for each kind: Ids have to be unique within a kind, while items of different kinds
    // may share one.
    std::set<int32_t> ids;
    for (const TAbstractItem* it : merged.ItemList(tag).All())
      EXPECT_TRUE(ids.insert(it->Id).second) << KindByTag(tag).Name << " #" << it->Id;
  }

  // Files that cannot be merged: nothing is written.
  struct TCase {
    const char* Args;
    int Status;
    const char* Message;
  };
  WriteBytes(Dir / "bad.pdr", std::vector<uint8_t>(4000, 0x5A));
  // The first three have valid arguments but input that is damaged, absent or named twice, and
  // give status 1. The last two name fewer than two inputs and an output, and give the usage with
  // status 2.
  const TCase cases[] = {
      {"merge a.pdr bad.pdr out.pdr", 1, "StreetStructure.LoadFromStream"},
      {"merge a.pdr nowhere.pdr out.pdr", 1, "nowhere.pdr"},
      {"merge a.pdr b.pdr a.pdr out.pdr", 1, "Файл уже загружен."},
      {"merge a.pdr out.pdr", 2, "Usage: ulitsa-cli"},
      {"merge", 2, "Usage: ulitsa-cli"},
  };
  for (const TCase& bc : cases) {
    TRun bad = Run(bc.Args);
    EXPECT_EQ(bad.Status, bc.Status) << bc.Args;
    EXPECT_NE(bad.Err.find(bc.Message), std::string::npos) << bc.Args << ": " << bad.Err;
    EXPECT_FALSE(fs::exists(Dir / "out.pdr")) << bc.Args;
  }
}
