#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/BinaryStream.h"
#include "base/Cp1251.h"
#include "base/Numbers.h"

using namespace ulitsa;

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = Cp1251ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1251(utf8), all);
}

TEST(Cp1251, RussianTextAndUnmappable) {
  EXPECT_EQ(Cp1251ToUtf8("\xD2\xF0\xEE\xF2\xF3\xE0\xF0"), "Тротуар");
  EXPECT_EQ(Utf8ToCp1251("Ёж №1"),
            "\xA8\xE6 \xB9"
            "1");
  EXPECT_EQ(Utf8ToCp1251("日本"), "??");
  EXPECT_EQ(Utf8ToCp1251("a\xC3"), "a?");  // truncated sequence
}

TEST(Cp1251, CharacterByCharacterAsTheWholeText) {
  // An overlong form of 'A' is no valid UTF-8.
  EXPECT_EQ(Utf8ToCp1251("x\xC1\x81y"), "x?y");
  for (const std::string text : {"Ёж №1 €", "\xC1\x81", "a\xC3", "\x80\xBF", "日本", "\xE0\x84\x90"}) {
    std::string codes;
    for (size_t i = 0; i < text.size();) codes += static_cast<char>(NextCp1251Code(text, i));
    EXPECT_EQ(codes, Utf8ToCp1251(text)) << text;
  }
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    const std::string utf8 = Cp1251ToUtf8(std::string_view(&byte, 1));
    size_t i = 0;
    EXPECT_EQ(NextUtf8(utf8, i), Cp1251CodePoint(static_cast<uint8_t>(c))) << c;
    EXPECT_EQ(i, utf8.size());
  }
  EXPECT_EQ(Cp1251Code(U'€'), 0x88);
  EXPECT_EQ(Cp1251Code(U'日'), '?');
}

TEST(Numbers, FormatAndParseIgnoreTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");  // may be missing; the point is that nothing depends on it
  EXPECT_EQ(FormatFloat(0.05), "0.05");
  EXPECT_EQ(FormatFloat(1), "1");
  EXPECT_EQ(FormatFloat(612345.125), "612345.125");
  EXPECT_EQ(FormatFixed(3.14159, 2), "3.14");
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(FormatFixedWidth(2.5, 6, 2), "  2.50");
  EXPECT_EQ(ParseFloat(" 1.25 "), 1.25);
  EXPECT_EQ(ParseFloat("1e-5"), 1e-5);
  for (const char* bad : {"", "1,5", "abc", "1.5x", "nan", "inf", "1e999"}) EXPECT_FALSE(ParseFloat(bad)) << bad;
  EXPECT_EQ(ParseInt("-42"), -42);
  EXPECT_FALSE(ParseInt("4.2"));
  EXPECT_FALSE(ParseInt("99999999999"));
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(BinaryStream, WriteThenReadEveryType) {
  TWriteStream w;
  w.WriteIdent("PNTSTRCT");
  w.WriteInt32(-7);
  w.WriteDouble(612345.123456789);
  w.WriteFloat(0.5f);
  w.WriteByte(1);
  w.WriteString("Улица");
  const auto& b = w.Bytes();
  ASSERT_EQ(b.size(), 8u + 4 + 8 + 4 + 1 + 4 + 5);
  EXPECT_EQ(b[8], 0xF9);  // -7 little-endian
  EXPECT_EQ(b[25], 5);    // string byte count: 5 Windows-1251 bytes

  TReadStream r(b.data(), b.size());
  EXPECT_FALSE(r.PeekIdent("STREET  "));
  EXPECT_EQ(r.Position(), 0u);
  EXPECT_TRUE(r.PeekIdent("PNTSTRCT"));
  EXPECT_EQ(r.ReadInt32(), -7);
  EXPECT_EQ(r.ReadDouble(), 612345.123456789);
  EXPECT_EQ(r.ReadFloat(), 0.5f);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadString(), "Улица");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.PeekIdent("ANYTHING"));  // fewer than 8 bytes: absent, not an error
}

// The writer keeps room ahead of what it wrote: looking at the bytes in between, growing past its room and
// its capacity, texts that shrink in Windows-1251, runs filled in place and moving it never change them.
TEST(BinaryStream, WrittenBytesAreExactlyWhatWasWritten) {
  std::vector<uint8_t> expected;
  const auto put = [&](std::initializer_list<uint8_t> b) { expected.insert(expected.end(), b); };
  TWriteStream w;
  w.Reserve(16);
  w.WriteIdent("AB");
  put({'A', 'B', ' ', ' ', ' ', ' ', ' ', ' '});
  EXPECT_EQ(w.Bytes(), expected);
  for (int i = 0; i < 40000; ++i) {  // 160 000 bytes: past several steps of room and the capacity
    w.WriteInt32(i);
    put({static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i >> 16), 0});
    if (i == 20000) {
      EXPECT_EQ(w.Bytes(), expected) << "looked at midway";
    }
  }
  w.WriteString("Ёж");  // 4 UTF-8 bytes, 2 in Windows-1251
  put({2, 0, 0, 0, 0xA8, 0xE6});
  w.WriteByte(7);
  put({7});
  uint8_t* run = w.Extend(3);
  run[0] = 1, run[1] = 2, run[2] = 3;
  put({1, 2, 3});
  EXPECT_EQ(w.Position(), expected.size());
  TWriteStream moved(std::move(w));
  EXPECT_EQ(moved.Bytes(), expected);
  EXPECT_EQ(moved.TakeBytes(), expected);
  EXPECT_EQ(moved.Position(), 0u);
  moved.WriteByte(9);
  EXPECT_EQ(moved.Bytes(), std::vector<uint8_t>{9});
}

TEST(BinaryStream, ShortAndBadDataNameTheReader) {
  TWriteStream w;
  w.WriteInt32(1000);  // a count or string length far beyond the data
  w.WriteInt32(-1);
  TReadStream r(w.Bytes().data(), w.Bytes().size(), "file.pdr");
  TReadStream::TScope scope(r, "TPointStructure.LoadFromStream");
  try {
    r.ReadCount(28);
    FAIL() << "no error";
  } catch (const EUlitsaError& e) {
    EXPECT_NE(std::string(e.what()).find("TPointStructure.LoadFromStream"), std::string::npos) << e.what();
  }
  r.Seek(0);
  EXPECT_THROW(r.ReadString(), EUlitsaError);
  r.Seek(4);
  EXPECT_THROW(r.ReadString(), EUlitsaError);  // negative length
  r.Seek(8);
  EXPECT_THROW(r.ReadDouble(), EUlitsaError);
  EXPECT_THROW(r.Seek(9), EUlitsaError);
}

// A killed save leaves its temporary file; the next save of that file removes it, and only it: a live
// writer's, another file's and one of a name it does not make stay.
TEST(BinaryStream, AtomicWriteRemovesTemporariesOfKilledSaves) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ulitsa_stale_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string gone = std::to_string(dead), alive = std::to_string(::getpid());
  const std::vector<std::string> stale = {"a.bin.tmp" + gone + "-17", "a.bin.tmp" + gone + "-99"};
  const std::vector<std::string> kept = {"a.bin.tmp" + alive + "-5", "b.bin.tmp" + gone + "-17", "a.bin.tmp" + gone,
                                         "a.bin.tmpx-1"};
  for (const auto& names : {stale, kept})
    for (const std::string& n : names) std::ofstream(dir / n) << "left";
  WriteFileAtomic(dir / "a.bin", {1});
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
  fs::remove_all(dir);
}

TEST(BinaryStream, NarrowToFloatNeverOverflows) {
  EXPECT_EQ(NarrowToFloat(1e300), 3.4028234663852886e38f);
  EXPECT_EQ(NarrowToFloat(-1e300), -3.4028234663852886e38f);
  EXPECT_TRUE(std::isnan(NarrowToFloat(std::nan(""))));
  EXPECT_EQ(NarrowToFloat(0.25), 0.25f);
}

TEST(BinaryStream, AtomicWriteReplacesOrKeeps) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ulitsa_atomic_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path f = dir / "a.bin";
  WriteFileAtomic(f, {1, 2, 3});
  WriteFileAtomic(f, {4, 5});
  auto r = TReadStream::FromFile(f);
  EXPECT_EQ(r.Size(), 2u);
  EXPECT_EQ(r.ReadByte(), 4);
  // A target in a folder that does not exist fails and leaves nothing behind.
  EXPECT_THROW(WriteFileAtomic(dir / "missing" / "b.bin", {1}), EUlitsaError);
  size_t n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  EXPECT_EQ(n, 1u);
  fs::remove_all(dir);
}
