// The table of line-marking types: its 788-byte entries, its block in the street file, its template files
// and the default template that Ulitsa ships with its pictures.
#include <gtest/gtest.h>

#include <unistd.h>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Cp1251.h"
#include "items/MarkingItems.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "render/Texture.h"
#include "session/AnsweringHolderUi.h"
#include "session/dialogs/DialogFakes.h"
#include "support/ByteBuilder.h"
#include "support/Files.h"

using namespace ulitsa;
using ulitsa::testing::TBytes;

namespace {

const std::filesystem::path kMarkingData = std::filesystem::path(ULITSA_SOURCE_DIR) / "data/DataFiles/Разметка";

// A short string field as the layout gives it: a length byte and the Windows-1251 bytes, the rest zero.
void PutShortString(std::array<uint8_t, 788>& raw, size_t at, const std::string& cp1251) {
  raw[at] = static_cast<uint8_t>(cp1251.size());
  std::memcpy(&raw[at + 1], cp1251.data(), cp1251.size());
}
void PutFloat(std::array<uint8_t, 788>& raw, size_t at, float v) { std::memcpy(&raw[at], &v, 4); }

// "1.2.1", texture "Line.bmp", period 3, offsets 0.1 and -0.05, description "Сплошная", coefficient 0.5,
// flags full periods and plastic: built byte by byte from the record's layout.
std::array<uint8_t, 788> HandBuiltEntry() {
  std::array<uint8_t, 788> raw{};
  PutShortString(raw, 0, "1.2.1");
  PutShortString(raw, 256, "Line.bmp");
  PutFloat(raw, 512, 3.0f);
  PutFloat(raw, 516, 0.1f);
  PutFloat(raw, 520, -0.05f);
  PutShortString(raw, 524, "\xD1\xEF\xEB\xEE\xF8\xED\xE0\xFF");  // "Сплошная" in Windows-1251
  PutFloat(raw, 780, 0.5f);
  raw[784] = 1;
  raw[786] = 1;
  return raw;
}

std::string Num(float v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// An entry as a template section gives it.
TLnParam Entry(const std::string& name, float period, float disp1, float disp2, bool fullPeriods = false) {
  return LnParamFromSection({name,
                             {{"TextureFile", name + ".bmp"},
                              {"Period", Num(period)},
                              {"Disp1", Num(disp1)},
                              {"Disp2", Num(disp2)},
                              {"SqCoeff", "1"},
                              {"FullPeriods", fullPeriods ? "1" : "0"}}});
}

using ulitsa::testing::ReadText;

}  // namespace

// ---- the entry ----

TEST(MarkingEntry, FieldsAtTheirOffsetsInWindows1251) {
  TLnParam read;
  read.Raw = HandBuiltEntry();
  EXPECT_EQ(read.Name(), "1.2.1");
  EXPECT_EQ(read.TextureFile(), "Line.bmp");
  EXPECT_EQ(read.Period(), 3.0f);
  EXPECT_EQ(read.Disp1(), 0.1f);
  EXPECT_EQ(read.Disp2(), -0.05f);
  EXPECT_EQ(read.Description(), "Сплошная");
  EXPECT_EQ(read.SqCoeff(), 0.5f);
  EXPECT_TRUE(read.FullPeriods());
  EXPECT_FALSE(read.Yellow());
  EXPECT_TRUE(read.Plastic());
  EXPECT_FALSE(read.CountItems());

  TLnParam written;
  written.SetName("1.2.1");
  written.SetTextureFile("Line.bmp");
  written.SetPeriod(3);
  written.SetDisp1(0.1f);
  written.SetDisp2(-0.05f);
  written.SetDescription("Сплошная");
  written.SetSqCoeff(0.5f);
  written.SetFlags(true, false, true, false);
  EXPECT_EQ(written.Raw, HandBuiltEntry());
}

TEST(MarkingEntry, TextsAreCutTo255CharactersWithoutTouchingTheNextField) {
  TLnParam p;
  p.Raw = HandBuiltEntry();
  p.SetName(std::string(300, 'x'));
  EXPECT_EQ(p.Raw[0], 255);
  EXPECT_EQ(p.Name(), std::string(255, 'x'));
  EXPECT_EQ(p.TextureFile(), "Line.bmp") << "the next field starts at byte 256";
  // 300 Cyrillic letters: 600 UTF-8 bytes, 300 Windows-1251 bytes, 255 of them kept.
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "ж";
  p.SetDescription(cyrillic);
  EXPECT_EQ(p.Raw[524], 255);
  EXPECT_EQ(p.Raw[525], 0xE6);  // "ж"
  EXPECT_EQ(p.Description(), cyrillic.substr(0, 510));
  EXPECT_EQ(p.SqCoeff(), 0.5f) << "the float after the description is intact";
}

// ---- the street file's block ----

TEST(MarkingEntry, StreetFileBlockReadsEntriesOfAnyRecordSizeAndWrites788) {
  TLnParam second = Entry("1.5", 12, 0.05f, -0.05f, true);
  for (int32_t size : {788, 790, 700}) {
    SCOPED_TRACE(size);
    TBytes file;
    file.Ident("STREET  ").Ident("LNPARAMS").I32(2).I32(size);
    for (const auto& raw : {HandBuiltEntry(), second.Raw}) {
      std::vector<uint8_t> rec(raw.begin(), raw.end());
      rec.resize(static_cast<size_t>(size), 0xAB);
      file.Raw(rec.data(), rec.size());
    }
    file.Ident("PNTSTRCT").I32(0);
    TStreetStructure s;
    TReadStream in(file.Data.data(), file.Data.size(), "test.pdr");
    s.LoadFromStream(in);
    ASSERT_EQ(s.MarkingParams().size(), 2u);
    EXPECT_EQ(s.MarkingParams()[0].Name(), "1.2.1");
    EXPECT_EQ(s.MarkingParams()[1].Name(), "1.5");
    EXPECT_EQ(s.MarkingParams()[1].Period(), 12.0f);
    // A shorter record lacks the coefficient and the flags: they stay zero; a longer one's tail is skipped.
    const TLnParam& first = s.MarkingParams()[0];
    EXPECT_EQ(first.SqCoeff(), size >= 788 ? 0.5f : 0.0f);
    EXPECT_EQ(first.FullPeriods(), size >= 788);
    EXPECT_EQ(first.Plastic(), size >= 788);

    TWriteStream out;
    s.SaveToStream(out);
    const std::vector<uint8_t>& bytes = out.Bytes();
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("LNPARAMS");
    ASSERT_NE(at, std::string::npos);
    int32_t count = 0, written = 0;
    std::memcpy(&count, &bytes[at + 8], 4);
    std::memcpy(&written, &bytes[at + 12], 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(written, 788);
    if (size >= 788) {
      const auto raw = HandBuiltEntry();
      EXPECT_TRUE(std::equal(raw.begin(), raw.end(), bytes.begin() + static_cast<long>(at) + 16));
    }
  }
}

TEST(MarkingEntry, BlockLargerThanTheFileIsRefused) {
  TBytes file;
  file.Ident("STREET  ").Ident("LNPARAMS").I32(1000000).I32(788).Ident("PNTSTRCT").I32(0);
  TStreetStructure s;
  TReadStream in(file.Data.data(), file.Data.size(), "test.pdr");
  EXPECT_THROW(s.LoadFromStream(in), EUlitsaError);
}

TEST(MarkingEntry, StreetWithoutBlockTakesTheDefaultOnFirstUseAndKeepsIt) {
  int reads = 0;
  const TMarkingTableSource defaults = [&] {
    ++reads;
    return TLnParamArray{Entry("1.1", 3, 0.05f, -0.05f), Entry("1.5", 12, 0.05f, -0.05f)};
  };
  TBytes file;
  file.Ident("STREET  ").Ident("PNTSTRCT").I32(0);
  TStreetStructure s(nullptr, defaults);
  TReadStream in(file.Data.data(), file.Data.size(), "test.pdr");
  s.LoadFromStream(in);
  EXPECT_FALSE(s.HasOwnMarkingParams());
  auto* line = static_cast<TLineRazmetItem*>(s.ItemList(TLineRazmetItem::kTag).AddNew());
  line->SetGostName("1.5");
  EXPECT_EQ(line->ParamIndex(), 1);
  ParamTable(s);
  EXPECT_EQ(reads, 1) << "the template is read once";
  TWriteStream out;
  s.SaveToStream(out);
  TStreetStructure back(nullptr, defaults);
  TReadStream again(out.Bytes().data(), out.Bytes().size(), "back.pdr");
  back.LoadFromStream(again);
  EXPECT_TRUE(back.HasOwnMarkingParams());
  EXPECT_EQ(back.MarkingParams().size(), 2u);
  EXPECT_EQ(reads, 1) << "a street with its own table never reads the template";
}

// Two holders, each given its own default table: the streets each makes or opens without a table of their
// own take that holder's table, and a street that reads the default never reaches the other's.
TEST(MarkingEntry, EachHolderGivesItsStreetsItsOwnDefaultTable) {
  ulitsa::testing::TAnsweringHolderUi ui;
  int firstReads = 0, secondReads = 0;
  TStreetsHolderModule first(ui, nullptr, [&] {
    ++firstReads;
    return TLnParamArray{Entry("1.1", 3, 0.05f, -0.05f)};
  });
  TStreetsHolderModule second(ui, nullptr, [&] {
    ++secondReads;
    return TLnParamArray{Entry("1.5", 12, 0.05f, -0.05f), Entry("1.1", 3, 0.05f, -0.05f)};
  });
  const auto names = [](TStreetStructure& s) {
    std::vector<std::string> out;
    for (const TLnParam& p : ParamTable(s)) out.push_back(p.Name());
    return out;
  };
  EXPECT_EQ(names(first.CurrentStreet()), std::vector<std::string>{"1.1"});
  EXPECT_EQ(names(second.CurrentStreet()), (std::vector<std::string>{"1.5", "1.1"}));
  EXPECT_EQ(firstReads, 1);
  EXPECT_EQ(secondReads, 1);

  // A file without a table, opened by the second holder.
  TBytes file;
  file.Ident("STREET  ").Ident("PNTSTRCT").I32(0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ulitsa-marking-holder-" + std::to_string(::getpid()) + ".pdr");
  ulitsa::testing::WriteBytes(path, file.Data);
  ASSERT_GE(second.OpenFile(path.string()), 0);
  TStreetStructure& opened = second.CurrentStreet();
  EXPECT_FALSE(opened.HasOwnMarkingParams());
  auto* line = static_cast<TLineRazmetItem*>(opened.ItemList(TLineRazmetItem::kTag).AddNew());
  line->SetGostName("1.1");
  EXPECT_EQ(line->ParamIndex(), 1);
  EXPECT_EQ(secondReads, 2);
  EXPECT_EQ(firstReads, 1);
  std::filesystem::remove(path);
}

// ---- templates ----

namespace {
const char* const kTemplateUtf8 =
    "; a comment\r\n"
    "[1.1]\r\n"
    "TextureFile=Solid.bmp\r\n"
    "Period=3\r\n"
    "Disp1=0.05\r\n"
    "Disp2 = -0.05\r\n"
    "Description=Сплошная линия\r\n"
    "SqCoeff=1\r\n"
    "FullPeriods=0\r\n"
    "Yellow=0\r\n"
    "Plastic=1\r\n"
    "CountItems=0\r\n"
    "\r\n"
    "[1.5 (3+9)]\n"
    "period=12\n"
    "disp1=0,05\n"
    "Disp2=abc\n"
    "SqCoeff=1e39\n"
    "FullPeriods=2\n"
    "[1.1]\n"
    "Yellow=1\n";
}  // namespace

TEST(MarkingTemplate, AWindows1251TextWhoseBytesPairLikeUtf8IsStillWindows1251) {
  // "Б№" and "АЁ" are a lead byte and a continuation byte, but no well-formed UTF-8: C0 and C1 lead nothing.
  const TLnParamArray t = ReadLnRazmetText(Utf8ToCp1251("[Б№1]\r\nDescription=АЁ\r\n"));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Name(), "Б№1");
  EXPECT_EQ(t[0].Description(), "АЁ");
  EXPECT_EQ(TextFileToUtf8("\xE0\x80\x80"), "а\xD0\x82\xD0\x82") << "an overlong form is no UTF-8 either";
  EXPECT_EQ(TextFileToUtf8("\xED\xA0\x80"), "н\xC2\xA0\xD0\x82") << "nor a surrogate";
  EXPECT_EQ(TextFileToUtf8("Ё \xF0\x9F\x99\x82"), "Ё \xF0\x9F\x99\x82") << "well-formed UTF-8 stays";
}

TEST(MarkingTemplate, AWrittenTemplateWhoseWindows1251IsAlsoUtf8ReadsBackAsWritten) {
  // "Рё" in Windows-1251 is D0 B8, the UTF-8 of "и"; every other byte of the file is ASCII.
  TLnParam p = Entry("Рё", 3, 0.05f, -0.05f);
  p.SetDescription("Р° Рё");
  const std::string written = WriteLnRazmetText({p});
  ASSERT_TRUE(IsWellFormedUtf8(written)) << "the case this is about";
  const TLnParamArray back = ReadLnRazmetText(written);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Name(), "Рё");
  EXPECT_EQ(back[0].Description(), "Р° Рё");
  EXPECT_EQ(back[0].Raw, p.Raw);

  // The same name in a text the writer would not make (a hand-made file, LF line ends, one key) is UTF-8.
  struct TCase {
    const char* What;
    std::string Bytes, Name;
  } cases[] = {
      {"a hand-made text", "[\xD0\xB8]\nPeriod=3\n", "и"},
      {"a written one with a line added", written + "Yellow=1\r\n", "и"},
      {"a written one with a byte order mark", "\xEF\xBB\xBF" + written, "и"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TLnParamArray t = ReadLnRazmetText(c.Bytes);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Name(), c.Name);
  }
}

TEST(MarkingTemplate, ReadsEitherEncodingInFileOrder) {
  const std::string utf8 = kTemplateUtf8;
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Utf8ToCp1251(utf8)}) {
    const TLnParamArray t = ReadLnRazmetText(bytes);
    ASSERT_EQ(t.size(), 2u) << "a section that comes again adds to the first";
    EXPECT_EQ(t[0].Name(), "1.1");
    EXPECT_EQ(t[0].TextureFile(), "Solid.bmp");
    EXPECT_EQ(t[0].Period(), 3.0f);
    EXPECT_EQ(t[0].Disp2(), -0.05f);
    EXPECT_EQ(t[0].Description(), "Сплошная линия");
    EXPECT_TRUE(t[0].Plastic());
    EXPECT_FALSE(t[0].Yellow()) << "the first line of a key counts";

    EXPECT_EQ(t[1].Name(), "1.5 (3+9)");
    EXPECT_EQ(t[1].Period(), 12.0f) << "keys are found whatever their letter case";
    EXPECT_EQ(t[1].Disp1(), 0.05f) << "a decimal comma is read too";
    EXPECT_EQ(t[1].Disp2(), 0.0f) << "not a number";
    EXPECT_EQ(t[1].SqCoeff(), 0.0f) << "beyond a 32-bit float";
    EXPECT_TRUE(t[1].FullPeriods()) << "any whole number but 0";
    EXPECT_EQ(t[1].TextureFile(), "") << "missing";
    EXPECT_FALSE(t[1].CountItems());
  }
  EXPECT_TRUE(ReadLnRazmetText("TextureFile=x.bmp\r\nno sections here\r\n").empty());
  EXPECT_TRUE(ReadLnRazmetText("").empty());
}

TEST(MarkingTemplate, WrittenInWindows1251WithShortestFloats) {
  TLnParam p = Entry("1.4", 0.15f, 0.05f, -0.05f, true);
  p.SetTextureFile("Жёлтая.bmp");
  p.SetDescription("Желтая\r\nлиния");
  p.SetSqCoeff(2.0f / 3);
  p.SetFlags(true, true, false, true);
  const std::string expected = Utf8ToCp1251(
      "[1.4]\r\nTextureFile=Жёлтая.bmp\r\nPeriod=0.15\r\nDisp1=0.05\r\nDisp2=-0.05\r\n"
      "Description=Желтая  "
      "линия\r\nSqCoeff=0.6666667\r\nFullPeriods=1\r\nYellow=1\r\nPlastic=0\r\nCountItems=1\r\n\r\n");
  EXPECT_EQ(WriteLnRazmetText({p}), expected);

  // Written and read back: the same entries, byte for byte (line breaks became blanks).
  p.SetDescription("Желтая  линия");
  const TLnParamArray table{p, Entry("1.5", 12, 0.05f, -0.05f)};
  const TLnParamArray back = ReadLnRazmetText(WriteLnRazmetText(table));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Raw, table[0].Raw);
  EXPECT_EQ(back[1].Raw, table[1].Raw);
}

// Texts that reading would change are written so that they read back as they are: in double quotes when
// they begin or end with a blank or are in quotes themselves; other texts are written bare.
TEST(MarkingTemplate, TextsWithBlanksAtTheirEndsOrInQuotesReadBackAsTheyAre) {
  struct Case {
    std::string Text, Written;
  } cases[] = {
      {"x", "x"},     {"a b", "a b"}, {" x", "\" x\""}, {"x\t", "\"x\t\""}, {"\"q\"", "\"\"q\"\""},
      {"\"q", "\"q"}, {"\"", "\""},   {"", ""},
  };
  for (const Case& c : cases) {
    TLnParam p = Entry("1.1", 3, 0.05f, -0.05f);
    p.SetDescription(c.Text);
    p.SetTextureFile(c.Text);
    const std::string written = WriteLnRazmetText({p});
    EXPECT_NE(written.find("\r\nDescription=" + c.Written + "\r\n"), std::string::npos) << c.Text;
    EXPECT_NE(written.find("\r\nTextureFile=" + c.Written + "\r\n"), std::string::npos) << c.Text;
    const TLnParamArray back = ReadLnRazmetText(written);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Raw, p.Raw) << c.Text;
  }
}

// A name or text longer than its record's 255 bytes is cut; a cut name loses the blanks it ends in (a section
// name cannot keep them), and names that are the same once cut are one entry.
TEST(MarkingTemplate, NamesAndTextsCutToTheirRecordsReadBackAsTheyAre) {
  const std::string head(254, 'n');
  const std::string text = "[" + head + " tail]\r\nPeriod=3\r\nDescription=" + std::string(254, 'd') + " cut\r\n[" +
                           head + " other]\r\nPeriod=5\r\nDisp1=2\r\n";
  const TLnParamArray t = ReadLnRazmetText(text);
  ASSERT_EQ(t.size(), 1u) << "the two names are the same once cut";
  EXPECT_EQ(t[0].Name(), head);
  EXPECT_EQ(t[0].Period(), 3.0f) << "the first section's line counts";
  EXPECT_EQ(t[0].Disp1(), 2.0f) << "the second adds what the first lacks";
  EXPECT_EQ(t[0].Description(), std::string(254, 'd') + " ");
  const TLnParamArray back = ReadLnRazmetText(WriteLnRazmetText(t));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Raw, t[0].Raw);
}

TEST(MarkingTemplate, FilesReplaceAtomicallyAndAMissingFileIsAnError) {
  const auto dir = std::filesystem::temp_directory_path() / ("ulitsa_lnrazmet_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "Мой.LnRazmet";
  WriteLnRazmetFile(path, {Entry("1.1", 3, 0.05f, -0.05f)});
  WriteLnRazmetFile(path, {Entry("1.3", 3, 0.15f, -0.15f), Entry("1.1", 3, 0.05f, -0.05f)});
  const TLnParamArray t = ReadLnRazmetFile(path);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].Name(), "1.3");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
  EXPECT_THROW(ReadLnRazmetFile(dir / "none.LnRazmet"), EUlitsaError);
  EXPECT_THROW(WriteLnRazmetFile(dir / "no folder" / "x.LnRazmet", t), EUlitsaError);
  std::filesystem::remove_all(dir);
}

TEST(MarkingTemplate, FindParamMatchesNamesExactly) {
  const TLnParamArray t{Entry("1.1", 3, 0.05f, -0.05f), Entry("1.5", 12, 0.05f, -0.05f), Entry("1.5", 4, 0, 0)};
  EXPECT_EQ(FindParam(t, "1.5"), 1) << "the first of two";
  EXPECT_EQ(FindParam(t, "1.1"), 0);
  EXPECT_EQ(FindParam(t, "1.1 "), -1);
  EXPECT_EQ(FindParam(t, ""), -1);
  EXPECT_EQ(FindParam({}, "1.1"), -1);
  TLnParam yellowPlastic = t[0];
  yellowPlastic.SetFlags(false, true, true, false);
  EXPECT_EQ(PaintKindName(t[0]), "Краска белая");
  EXPECT_EQ(PaintKindName(yellowPlastic), "Пластик желтый");
}

// ---- the default template and its pictures ----

TEST(MarkingDefaultTemplate, HoldsTheStandardsLongitudinalLines) {
  const TLnParamArray t = ReadLnRazmetFile(kMarkingData / "Default.LnRazmet");
  EXPECT_TRUE(ReadText(kMarkingData / "Default.LnRazmet").find("\xD1\xEF\xEB\xEE\xF8\xED\xE0\xFF") != std::string::npos)
      << "written in Windows-1251";
  for (const char* name : {"1.1", "1.2.1", "1.2.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "1.10", "1.11"})
    EXPECT_GE(FindParam(t, name), 0) << name;
  struct TFigure {
    const char* Name;
    double Stroke, Gap, BandWidth;
    bool Yellow;
  };
  // Stroke and gap lengths along the line, the band's width across it.
  const TFigure figures[] = {{"1.1", 3, 0, 0.10, false}, {"1.2.1", 3, 0, 0.20, false},   {"1.2.2", 1, 3, 0.20, false},
                             {"1.3", 3, 0, 0.30, false}, {"1.4", 3, 0, 0.10, true},      {"1.5", 3, 9, 0.10, false},
                             {"1.6", 6, 2, 0.10, false}, {"1.7", 0.5, 0.5, 0.10, false}, {"1.8", 1, 3, 0.40, false},
                             {"1.10", 1, 1, 0.10, true}, {"1.11", 6, 2, 0.30, false}};
  for (const TFigure& f : figures) {
    SCOPED_TRACE(f.Name);
    const TLnParam& p = t[static_cast<size_t>(FindParam(t, f.Name))];
    EXPECT_NEAR(p.Period(), f.Stroke + f.Gap, 1e-6);
    EXPECT_NEAR(p.Disp1() - p.Disp2(), f.BandWidth, 1e-6);
    EXPECT_NEAR(p.Disp1(), -p.Disp2(), 1e-7) << "centred on the line";
    EXPECT_EQ(p.Yellow(), f.Yellow);
    EXPECT_EQ(p.FullPeriods(), f.Gap > 0) << "broken lines keep their period";
  }
}

TEST(MarkingDefaultTemplate, PicturesHaveExactStrokesAndTheEntrysPaintedShare) {
  const TLnParamArray t = ReadLnRazmetFile(kMarkingData / "Default.LnRazmet");
  ASSERT_FALSE(t.empty());
  for (const TLnParam& p : t) {
    SCOPED_TRACE(p.Name());
    const TRgbaImage img = ReadBmpFile(kMarkingData / p.TextureFile());
    ASSERT_FALSE(img.Empty());
    int painted = 0;
    for (int y = 0; y < img.Height; ++y) {
      int run = 0;
      for (int x = 0; x < img.Width; ++x) {
        const uint8_t* px = img.Pixel(x, y);
        const bool paint = !(px[0] == 255 && px[1] == 255 && px[2] == 255);  // pure white is transparent
        if (paint) {
          ++painted;
          ++run;
          EXPECT_EQ(px[2] < 100, p.Yellow()) << "yellow paint has little blue";
        }
      }
      // A painted row holds whole strokes: their length along the line is a stroke of the standard.
      if (run > 0 && run < img.Width) {
        const double stroke = static_cast<double>(run) / img.Width * p.Period();
        EXPECT_TRUE(std::fabs(stroke - std::nearbyint(stroke * 2) / 2) < 1e-9) << "stroke " << stroke << " m";
      }
    }
    EXPECT_NEAR(static_cast<double>(painted) / (img.Width * img.Height), p.SqCoeff(), 1e-6);
  }
  EXPECT_FALSE(ReadBmpFile(kMarkingData / "EmptyTex.bmp").Empty());
}

// The default table is taken at the first use, outside any undo step: undoing to a state from before that
// use gives the street back without a table of its own, and the default comes again at the next use.
TEST(MarkingEntry, UndoToAStateBeforeTheDefaultTableKeepsTheDefault) {
  TBytes file;
  file.Ident("STREET  ").Ident("PNTSTRCT").I32(0);
  TStreetStructure s(nullptr, [] {
    return std::vector<TLnParam>{Entry("1.1", 3, 0.05f, -0.05f), Entry("1.5", 12, 0.05f, -0.05f)};
  });
  TReadStream in(file.Data.data(), file.Data.size(), "test.pdr");
  s.LoadFromStream(in);
  const std::vector<uint8_t> opened = s.SaveToBytes();
  {
    TUndoStep step(s, "arrows");
    s.SetArrowBig(1);
  }
  {
    TUndoStep step(s, "line");
    auto* line = static_cast<TLineRazmetItem*>(s.ItemList(TLineRazmetItem::kTag).AddNew());
    line->Points.InsertNewPoint(0, TXYZ{0, 0, 0});
    line->Points.InsertNewPoint(1, TXYZ{10, 0, 0});
    line->SetGostName("1.5");
  }
  ASSERT_EQ(s.MarkingParams().size(), 2u);
  ASSERT_TRUE(s.History().Undo());
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(s.SaveToBytes(), opened);
  ASSERT_TRUE(s.History().Redo());
  ASSERT_TRUE(s.History().Redo());
  EXPECT_EQ(s.MarkingParams().size(), 2u);
  auto* back = static_cast<TLineRazmetItem*>(s.ItemList(TLineRazmetItem::kTag).All().at(0));
  EXPECT_EQ(back->ParamIndex(), 1);

  // A street opened into the same object starts without the earlier street's table.
  TReadStream again(file.Data.data(), file.Data.size(), "test.pdr");
  s.LoadFromStream(again);
  EXPECT_FALSE(s.HasOwnMarkingParams());
  EXPECT_EQ(s.MarkingParams().size(), 2u) << "the default comes at the first use";
}
