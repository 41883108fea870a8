// The measuring bar's ".profile" files: device records built by hand, the heights against values worked out
// by hand, the import as a chain of design lines, and the generated session files.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "items/DesignItems.h"
#include "model/StreetStructure.h"
#include "profile/BarFile.h"
#include "profile/Profile.h"
#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"

using namespace ulitsa;
using ulitsa::testing::ErrorOf;
using ulitsa::testing::TBytes;

namespace {

// A raw block built record by record.
struct TRaw {
  std::vector<uint8_t> B;
  // The position is sent through uint16_t, so a negative mark keeps its two's complement bits: -3
  // is stored as FD FF and must be read back as a signed 16-bit value.
  TRaw& Mark(int16_t pos) { return Put(0x11, static_cast<uint16_t>(pos)); }
  TRaw& Sample(uint16_t v) { return Put(0x22, v); }
  // Tilt: the 24-bit BCD value, byte 1 lowest; bytes 4-6 unread.
  TRaw& TiltBcd(uint32_t v) {
    // The value goes lowest byte first, so 0xD02000 becomes 00 20 D0: the top digit D marks a
    // negative angle and the five below it are thousandths of a degree, here -2.000. The record is
    // seven bytes long, against three for a mark or a sample.
    B.insert(B.end(), {0x33, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 0xAA,
                       0xBB, 0xCC});
    return *this;
  }
  // A lone byte of no known type, to check that the reader steps over one byte and finds the next
  // record intact.
  TRaw& Byte(uint8_t v) {
    B.push_back(v);
    return *this;
  }
  // The 14 bytes at the end where no record is examined.
  TRaw& Tail() {
    // Without these bytes the last records added would themselves lie in the stretch that is not
    // examined, and would be lost.
    B.insert(B.end(), 14, 0);
    return *this;
  }
  // Type byte first, then the value with its low byte first; returns the builder so that records
  // can be chained.
  TRaw& Put(uint8_t type, uint16_t v) {
    B.insert(B.end(), {type, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    return *this;
  }
};

// Parsing must come first: the heights are worked out from the marks, samples and tilt it fills
// in.
TProfile Parsed(const TRaw& raw) {
  TProfile p;
  p.RawData = raw.B;
  p.ParseRawData();
  p.ComputeHeights();
  return p;
}

// Lays out a session file: a 32-bit profile count, then for each profile its date as a double, the
// block's length in bytes as 32 bits, and the block itself.
TBytes File(const std::vector<std::pair<double, TRaw>>& profiles) {
  TBytes f;
  f.I32(static_cast<int32_t>(profiles.size()));
  for (const auto& [date, raw] : profiles)
    f.F64(date).I32(static_cast<int32_t>(raw.B.size())).Raw(raw.B.data(), raw.B.size());
  return f;
}

}  // namespace

TEST(ProfileRecords, EveryRecordKindFillsItsArray) {
  TRaw raw;
  raw.TiltBcd(0x001000).TiltBcd(0xD02000).Byte(0x55).TiltBcd(0x099999);  // 1.000°, -2.000°, an unknown byte, 99.999°
  // A mark remembers how many non-zero samples came before it: 0 at mark 5, 2 at mark -3 because
  // the zero between 100 and 200 is not stored, and 3 at mark 441. The 50.000 degree tilt comes
  // after the first mark and must not enter the mean.
  raw.Mark(5).Sample(100).Sample(0).Sample(200).Mark(-3).TiltBcd(0x050000).Sample(300).Mark(441).Tail();
  const TProfile p = Parsed(raw);
  EXPECT_EQ(p.MarkPositions, (std::vector<int16_t>{5, -3, 441}));
  EXPECT_EQ(p.Samples, (std::vector<uint16_t>{100, 200, 300})) << "the zero reading is left out";
  EXPECT_EQ(p.MarkSamples, (std::vector<int32_t>{0, 2, 3})) << "zeros do not shift the marks";
  EXPECT_EQ(p.TiltReadings, (std::vector<int32_t>{1000, -2000, 99999}))
      << "the reading after the first mark is passed over; five digits need 32 bits";
  // Sorted -2000, 1000, 99999: l = 0, all three count.
  EXPECT_NEAR(p.Tilt, (99999 + 1000 - 2000) / 3.0 / 1000 * std::numbers::pi / 180, 1e-6);
  EXPECT_TRUE(std::all_of(p.Heights.begin(), p.Heights.end(), [](float h) { return h == 0; }))
      << "pairs 5..-3 and -3..441 lie outside the bins";
}

TEST(ProfileRecords, TiltIsTheMeanOfTheMiddleReadingsAndANonDecimalDigitFails) {
  TRaw raw;
  // Sorted, the readings are 1, 2, 3 and 9 degrees; the outer two are dropped, so the stray 9 does
  // not pull the mean away from 2.5.
  for (uint32_t v : {0x009000u, 0x001000u, 0x003000u, 0x002000u}) raw.TiltBcd(v);
  raw.Tail();
  const TProfile p = Parsed(raw);
  EXPECT_NEAR(p.Tilt, 2.5 * std::numbers::pi / 180, 1e-7) << "1, 2, 3, 9 degrees: the middle two";
  TRaw bad;
  // The digit A stands among the five decimal digits, where nothing above 9 is accepted; only the
  // top digit may hold a letter such as the sign D.
  bad.TiltBcd(0x00A000).Tail();
  TProfile q;
  q.RawData = bad.B;
  EXPECT_NE(ErrorOf([&] { q.ParseRawData(); }), "");
}

TEST(ProfileRecords, ShortBlocksYieldNothing) {
  for (size_t n : {0u, 3u, 7u, 14u}) {
    SCOPED_TRACE(n);
    TRaw raw;
    while (raw.B.size() + 3 <= n) raw.Mark(1);
    // Fills what is left with mark type bytes: at 14 there are four whole marks and two loose
    // bytes, yet all of it lies in the unexamined end, so no mark may be reported.
    raw.B.resize(n, 0x11);
    const TProfile p = Parsed(raw);
    EXPECT_TRUE(p.MarkPositions.empty());
    EXPECT_EQ(p.Tilt, 0);
  }
}

TEST(ProfileHeights, BinsTakeTheRobustMeanLessTheCalibration) {
  EXPECT_NEAR(ProfileCalibration()[5], -0.2, 1e-12);
  const double given[][2] = {{0, 0},       {1, 0},     {2, -0.1},  {100, -2.1},  {200, -3.5}, {300, -7.5},
                             {400, -11.5}, {409, -12}, {410, -12}, {420, -11.9}, {439, -11.9}};
  for (const auto& [bin, value] : given) EXPECT_NEAR(ProfileCalibration()[static_cast<size_t>(bin)], value, 1e-12);

  // Pair 5-6 holds four values (the sample after mark 6 too): -500, -250, -125, -1000, the middle two give
  // -375. Pair 6-7 two: the smaller, -1000. Pair 7-8 three: the two smaller, -500 and -250. Pair 8-20 one
  // (the sample at r would be past the end): mean 0, no height.
  TRaw raw;
  // A reading v counts as -1000 * v / 32768, so 16384 is -500 and 32768 is -1000. The marks stand
  // before samples 0, 3, 4, 6 and 7, and a pair takes the samples from its first mark's index
  // through its second's, which is why neighbouring pairs share one.
  raw.Mark(5).Sample(16384).Sample(8192).Sample(4096).Mark(6).Sample(32768).Mark(7).Sample(16384).Sample(8192);
  raw.Mark(8).Sample(4096).Mark(20).Tail();
  TProfile p = Parsed(raw);
  // The calibration of -0.2 is subtracted, so a mean of -375 becomes -374.8 and -1000 becomes
  // -999.8.
  const std::pair<int, double> expected[] = {{4, 0}, {5, -374.8}, {6, -999.8}, {7, -374.8}, {8, 0}, {9, 0}};
  for (const auto& [bin, h] : expected) EXPECT_NEAR(p.Height(bin), h, 1e-4) << "bin " << bin;
  EXPECT_EQ(p.HeightCount(), 440);

  // The same readings on a bar tilted 2.5 degrees: each value loses sin(tilt) x position x 10.
  TRaw tilted;
  for (uint32_t v : {0x002500u, 0x002500u}) tilted.TiltBcd(v);
  tilted.Mark(5).Sample(16384).Sample(8192).Sample(4096).Mark(6).Sample(32768).Mark(7).Tail();
  // The two middle values sit at positions 5 and 5 1/3, the three samples being spread evenly from
  // mark 5 to mark 6. Their mean position 5.1667 times sin(2.5 degrees) times 10 is 2.2537, taken
  // from -374.8.
  EXPECT_NEAR(Parsed(tilted).Height(5), -377.053668, 1e-3);
}

TEST(ProfileHeights, ZeroReadingsOnlyGiveNoHeights) {
  TRaw raw;
  for (int bin = 0; bin < 10; ++bin) raw.Mark(static_cast<int16_t>(bin)).Sample(0).Sample(0);
  raw.Tail();
  const TProfile p = Parsed(raw);
  EXPECT_TRUE(p.Samples.empty());
  EXPECT_EQ(p.MarkSamples, std::vector<int32_t>(10, 0));
  EXPECT_TRUE(std::all_of(p.Heights.begin(), p.Heights.end(), [](float h) { return h == 0; }));
  TStreetStructure s;
  const TProfileImport made = ImportProfiles(s, File({{45000, raw}}).Data, "zeros.profile");
  EXPECT_EQ(made.Profiles, 1);
  // A profile without a single height still counts as read, but is skipped and adds no line to the
  // street.
  EXPECT_EQ(made.Skipped, 1);
  EXPECT_EQ(s.ItemList(TDesignLineItem::kTag).Count(), 0);
}

TEST(ProfileFile, DatesAndTheirText) {
  TRaw raw;
  raw.Tail();
  const TBytes f = File({{45123.75, raw}, {2.5, raw}});
  TProfileList list;
  TReadStream r(f.Data.data(), f.Data.size(), "two.profile");
  list.ReadProfiles(r);
  ASSERT_EQ(list.Count(), 2);
  // Dates count days from 30 December 1899, with the time of day as the fraction: .75 is 18:00,
  // and 2.5 is noon on 1 January 1900.
  EXPECT_EQ(list.Item(0).DateText(), "2023.07.16. 18:00:00");
  EXPECT_EQ(list.Item(1).DateText(), "1900.01.01. 12:00:00");
  EXPECT_EQ(list.Item(0).RawData, raw.B);
  // Values outside the calendar, and NaN, must give an empty text and not reach a conversion to
  // whole days.
  for (double bad : {1e300, -1e9, std::nan("")}) {
    list.Item(1).ProfileDate = bad;
    EXPECT_EQ(list.Item(1).DateText(), "") << bad;
  }
  // The earliest day with a text, 1 January of the year 1; the year is written without leading
  // zeros.
  list.Item(1).ProfileDate = -693593;
  EXPECT_EQ(list.Item(1).DateText(), "1.01.01. 00:00:00");
}

TEST(ProfileFile, TruncatedFileFailsAndMakesNoItem) {
  TRaw raw;
  raw.Mark(1).Sample(100).Sample(100).Mark(2).Sample(100).Sample(100).Mark(3).Tail();
  TBytes f = File({{45000, raw}, {45001, raw}});
  // The cuts fall in the last block's final byte, inside the first block's length field, and
  // inside the profile count.
  for (size_t cut : {f.Data.size() - 1, size_t{4 + 8 + 2}, size_t{2}}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> bytes(f.Data.begin(), f.Data.begin() + static_cast<std::ptrdiff_t>(cut));
    TStreetStructure s;
    EXPECT_NE(ErrorOf([&] { ImportProfiles(s, bytes, "cut.profile"); }), "");
    // With only the last byte gone the first profile is complete and has heights, so this holds
    // only if the whole file is read before any item is made.
    EXPECT_EQ(s.ItemList(TDesignLineItem::kTag).Count(), 0);
  }
  TBytes huge;
  // Sixteen bytes that announce a million profiles, the first with a one-byte block that is not
  // there.
  huge.I32(1000000).F64(0).I32(1);
  TStreetStructure s;
  EXPECT_NE(ErrorOf([&] { ImportProfiles(s, huge.Data, "huge.profile"); }), "") << "a count beyond the file";
}

TEST(ProfileImport, LinesStartAtTheirFirstValidBinAndShareTheirJoints) {
  // Heights in bins 5 and 7 (first profile), 3 and 4 (second).
  const auto block = [](int16_t a, int16_t b) {
    TRaw raw;
    for (int16_t m : {a, b}) {
      // For m = 5 the pair 5-6 gets four equal readings and a height. The repeated mark 6 leaves
      // the pair 6-7 a single reading, which gives no height, so bin 6 stays a gap.
      raw.Mark(m).Sample(16384).Sample(16384).Sample(16384).Mark(static_cast<int16_t>(m + 1)).Sample(16384);
      raw.Mark(static_cast<int16_t>(m + 1));  // a second mark at the same bin closes the pair
    }
    return raw.Tail();
  };
  TStreetStructure s;
  const TProfileImport made = ImportProfiles(s, File({{45000, block(5, 7)}, {45000.5, block(3, 4)}}).Data, "x.profile");
  ASSERT_EQ(made.Lines.size(), 2u);
  TDesignLineItem* a = made.Lines[0];
  TDesignLineItem* b = made.Lines[1];
  EXPECT_EQ(a->Comment(), "2023.03.15. 00:00:00");
  ASSERT_GE(a->Points.Count(), 2);
  const TXYZArray pa = a->Points.GetPoints(), pb = b->Points.GetPoints();
  EXPECT_NEAR(pa[0].X, 0, 1e-12) << "the first valid bin is the line's start";
  EXPECT_NEAR(pa[0].Y, 0, 1e-12);
  EXPECT_EQ(b->Points.Record(0), a->Points.Record(a->Points.Count() - 1)) << "the joint is one point";
  // The heights are worked out again from the same block, so the line is compared with the profile
  // and not with itself.
  const TProfile first = [&] {
    TProfile p;
    p.RawData = block(5, 7).B;
    p.ParseRawData();
    p.ComputeHeights();
    return p;
  }();
  int j0 = -1, j1 = -1;
  for (int j = 0; j < kProfileBins; ++j)
    if (first.Height(j) != 0) {
      if (j0 < 0) j0 = j;
      j1 = j;
    }
  ASSERT_EQ(j0, 5);
  // One point for each bin with a height; the empty bin 6 adds none, and the line runs straight
  // from bin 5 to bin 7.
  EXPECT_EQ(a->Points.Count(), [&] {
    int n = 0;
    for (int j = 0; j < kProfileBins; ++j) n += first.Height(j) != 0;
    return n;
  }());
  // Bins and heights are both divided by 100 on the way to the street, so bins 5 and 7 lie 0.02
  // apart.
  EXPECT_NEAR(pa.back().X, (j1 - j0) / 100.0, 1e-9);
  EXPECT_NEAR(pa.back().Y, (first.Height(j1) - first.Height(j0)) / 100.0, 1e-6);
  EXPECT_NEAR(pb.front().X, pa.back().X, 1e-12);
  EXPECT_GT(pb.back().X, pb.front().X);
}

TEST(BarFile, GeneratedSessionImportsWithItsCamberAndTilt) {
  TBarProfile p;
  p.TiltDegrees = -1.5;
  p.Camber = 40;
  p.Level = -300;
  uint8_t bcd[3];
  TiltBytes(-1500, bcd);
  // "D01500": negative, the five digits 01500.
  EXPECT_EQ(bcd[2], 0xD0);
  EXPECT_EQ(bcd[1], 0x15);
  EXPECT_EQ(bcd[0], 0x00);
  TProfile q;
  q.RawData = MakeBarBlock(p);
  q.ParseRawData();
  q.ComputeHeights();
  EXPECT_NEAR(q.Tilt, -1.5 * std::numbers::pi / 180, 1e-4);
  EXPECT_EQ(q.Samples.size(), 439u * 6) << "the zero readings were written and left out";
  // The camber is a parabola over the bar: at the middle of bin 10 it adds 40 * 4 * 0.0239 *
  // 0.9761 = 3.7 to the level, giving about -296.3.
  EXPECT_NEAR(q.Height(10), -300 + 40 * 4 * (10.5 / 439) * (1 - 10.5 / 439), 2);
  // The tilt has to be taken out for this to hold: at position 219.5 it amounts to sin(1.5
  // degrees) * 2195, about 57, far beyond the tolerance of 2.
  EXPECT_NEAR(q.Height(219), -260, 2) << "the crown";

  TStreetStructure s;
  const TProfileImport made = ImportProfiles(s, MakeBarFile(BarSession(3)), "session.profile");
  EXPECT_EQ(made.Lines.size(), 3u);
  for (TDesignLineItem* l : made.Lines) EXPECT_GT(l->Points.Count(), 400);
}
