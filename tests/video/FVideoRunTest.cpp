// What a survey run computes from its telemetry: the frame search by time, attitude detrending, position
// corrections, the nearest segment and frame, the trajectory and the slope marks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "base/BinaryStream.h"
#include "video/FVideoTestSupport.h"

namespace ulitsa {
namespace {

using namespace ulitsa::testing;
constexpr double kPi = std::numbers::pi;

std::unique_ptr<TFVideoFile> RunOf(std::vector<std::vector<TTel>> streams, bool writable = false,
                                   std::vector<std::pair<std::string, std::vector<uint8_t>>> sections = {},
                                   TMemoryStorage** storage = nullptr) {
  TRun run;
  for (auto& t : streams) run.Streams.push_back(StreamOf(std::move(t)));
  run.FileSections = std::move(sections);
  return OpenMemory(BuildRun(run).Description, writable, storage);
}

// x = 0, 10, ..., 10 * (n - 1) along y = y0, 100 ms apart.
std::vector<TTel> Straight(int n, double y0 = 0, double step = 10) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < n; ++i) pts.push_back({step * i, y0});
  return RunAlong(pts);
}

bool SamePoints(const TXYZArray& a, const TXYZArray& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TXYZ& p, const TXYZ& q) { return SameXYZ(p, q); });
}

void ExpectXY(const TTelemetryRec& r, double x, double y, const std::string& what) {
  EXPECT_NEAR(r.X, x, 1e-9) << what;
  EXPECT_NEAR(r.Y, y, 1e-9) << what;
}

// ---- FindFrameByTime ----

int BruteNearest(const std::vector<TTel>& tel, int64_t t) {
  int best = -1;
  uint64_t bestD = 0;
  for (size_t i = 0; i < tel.size(); ++i) {
    // The distance in unsigned arithmetic: exact for any two times, never overflowing.
    const uint64_t a = static_cast<uint64_t>(tel[i].Time), b = static_cast<uint64_t>(t);
    const uint64_t d = tel[i].Time >= t ? a - b : b - a;
    if (best < 0 || d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  }
  return best;
}

TEST(FindFrameByTime, MatchesBruteForceOnRandomSortedTimes) {
  std::mt19937_64 rng(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 40);
    const bool wide = trial % 3 == 0;  // times over the whole int64 range
    std::vector<TTel> tel(static_cast<size_t>(n));
    for (auto& r : tel)
      r.Time = wide ? static_cast<int64_t>(rng()) : static_cast<int64_t>(rng() % 60) - 10;  // narrow: many equal
    std::sort(tel.begin(), tel.end(), [](const TTel& a, const TTel& b) { return a.Time < b.Time; });
    auto f = RunOf({tel});
    const TFVideoStream& s = f->Stream(0);
    std::vector<int64_t> queries = {INT64_MIN, INT64_MAX, 0, tel.front().Time, tel.back().Time};
    for (int q = 0; q < 60; ++q)
      queries.push_back(wide ? static_cast<int64_t>(rng()) : static_cast<int64_t>(rng() % 80) - 20);
    for (const auto& r : tel) queries.insert(queries.end(), {r.Time - 1, r.Time, r.Time + 1});
    for (int64_t t : queries) ASSERT_EQ(s.FindFrameByTime(t), BruteNearest(tel, t)) << "trial " << trial << " t " << t;
  }
}

TEST(FindFrameByTime, NearestNeighbourOnEitherSideAndNoTelemetry) {
  auto f = RunOf({{{0}, {100}, {200}}, {}});
  const TFVideoStream& s = f->Stream(0);
  EXPECT_EQ(s.FindFrameByTime(149), 1);
  EXPECT_EQ(s.FindFrameByTime(151), 2);
  EXPECT_EQ(s.FindFrameByTime(150), 1);  // equally near: the earlier frame
  EXPECT_EQ(s.FindFrameByTime(-5), 0);
  EXPECT_EQ(s.FindFrameByTime(1000), 2);
  EXPECT_EQ(f->Stream(1).FindFrameByTime(0), -1);
}

// ---- detrending ----

TEST(Detrending, WindowFollowsTheRoadAcrossPlusMinusPi) {
  // Driving west: the heading flips between just below +pi and just above -pi from record to record.
  std::vector<TTel> tel;
  for (int i = 0; i < 30; ++i)
    tel.push_back({i * 100, static_cast<double>(i), -i * 1.0, 0, 0, (i % 2 ? -kPi + 0.01 : kPi - 0.01), 0.01 * i, 0.5});
  tel[0].Pitch = 0.3;
  tel[0].Roll = 0.7;
  auto f = RunOf({tel});
  // The window is records 0..19 (path below 20 m ahead).
  double meanPitch = 0;
  for (int i = 0; i < 20; ++i) meanPitch += tel[i].Pitch;
  meanPitch /= 20;
  const double meanRoll = (0.7 + 19 * 0.5) / 20;
  const TTelemetryRec r = f->Stream(0).GetTelemetry(0);
  EXPECT_NEAR(r.Pitch, 0.3 - meanPitch, 1e-12);
  EXPECT_NEAR(r.Roll, 0.7 - meanRoll, 1e-12);
  // Position, heading and time are the record's own.
  EXPECT_EQ(r.Heading, tel[0].Heading);
  EXPECT_EQ(r.Time, 0);
  EXPECT_EQ(f->Stream(0).GetRawTelemetry(0).Pitch, 0.3);
}

TEST(Detrending, WindowEndsAtATurnAtTwentyMetresAndAtAHundredRecords) {
  struct TCase {
    const char* Name;
    double PathStep;
    int TurnAt;  // record whose heading turns 0.6 rad away, -1 for none
    int Window;
  } cases[] = {
      {"turn of more than 30 degrees", 1.0, 5, 5},
      {"20 m of path", 2.0, -1, 10},
      {"100 records", 0.01, -1, 100},
  };
  for (const auto& c : cases) {
    std::vector<TTel> tel;
    for (int i = 0; i < 150; ++i)
      tel.push_back({i * 10, i * c.PathStep, i * c.PathStep, 0, 0, (c.TurnAt >= 0 && i >= c.TurnAt) ? 0.6 : 0.0,
                     static_cast<double>(i), 0});
    auto f = RunOf({tel});
    const double mean = (c.Window - 1) / 2.0;  // mean of 0 .. Window-1
    EXPECT_NEAR(f->Stream(0).GetTelemetry(0).Pitch, 0 - mean, 1e-9) << c.Name;
  }
  // The last record's window is itself.
  auto f = RunOf({Straight(3)});
  EXPECT_EQ(f->Stream(0).GetTelemetry(2).Pitch, 0);
}

// ---- corrections ----

TCorrectionAnchor Anchor(int64_t t, TXYZ c, TXYZ tel) { return {t, c, tel}; }

TEST(Corrections, PairForTimeWithZeroToThreeAnchors) {
  const TCorrectionSet none;
  EXPECT_EQ(none.PairFor(5), (std::pair{-1, -1}));
  const TCorrectionSet one({Anchor(1000, {}, {})});
  EXPECT_EQ(one.PairFor(5), (std::pair{0, -1}));
  const TCorrectionSet two({Anchor(2000, {}, {}), Anchor(1000, {}, {})});  // sorted by time
  EXPECT_EQ(two.Sorted()[0].Time, 1000);
  for (int64_t t : {0, 1500, 9000}) EXPECT_EQ(two.PairFor(t), (std::pair{0, 1})) << t;
  const TCorrectionSet three({Anchor(0, {}, {}), Anchor(1000, {}, {}), Anchor(2000, {}, {})});
  struct {
    int64_t T;
    std::pair<int, int> Pair;
  } cases[] = {{-100, {0, 1}}, {0, {0, 1}},    {500, {0, 1}}, {1000, {1, 2}},
               {1500, {1, 2}}, {2000, {1, 2}}, {5000, {1, 2}}};
  for (const auto& c : cases) EXPECT_EQ(three.PairFor(c.T), c.Pair) << c.T;
}

TEST(Corrections, OneAnchorShiftsEveryPositionAndKeepsHeightAndHeading) {
  const TCorrectionSet one({Anchor(300, {13, 25, 999}, {10, 20, 100})});
  TTelemetryRec r{5000, 1, 400, -50, 150, 0.7, 0.1, 0.2};
  one.Apply(r);
  EXPECT_EQ(r, (TTelemetryRec{5000, 1, 403, -45, 150, 0.7, 0.1, 0.2}));
}

TEST(Corrections, TwoAnchorsMapTheirPointsExactlyAndFlattenHeight) {
  // Recorded T1 (0, 0) -> T2 (10, 0); corrected C1 (100, 100) -> C2 (100, 120): turned a quarter, doubled.
  const TCorrectionSet two({Anchor(0, {100, 100, 7}, {0, 0, 50}), Anchor(1000, {100, 120, 7}, {10, 0, 50})});
  struct {
    double X, Y, EX, EY;
  } cases[] = {{0, 0, 100, 100}, {10, 0, 100, 120}, {5, 0, 100, 110}, {5, 1, 98, 110}, {-10, 0, 100, 80}};
  for (const auto& c : cases) {
    TTelemetryRec r{500, 0, c.X, c.Y, 50, 0.25, 0, 0};
    two.Apply(r);
    ExpectXY(r, c.EX, c.EY, std::to_string(c.X) + "," + std::to_string(c.Y));
    EXPECT_EQ(r.Z, 0);
    EXPECT_NEAR(WrapAngle(r.Heading - (0.25 + kPi / 2)), 0, 1e-12);
  }
}

TEST(Corrections, ThreeAnchorsUseTheBracketingPair) {
  // Anchors 0 and 1 shift by (+1, 0); anchors 1 and 2 by (+1, 0) at 1 and (+1, +10) at 2, so the second pair
  // also scales and turns. Times before the first and after the last use the outer pairs.
  const TCorrectionSet three(
      {Anchor(0, {1, 0, 0}, {0, 0, 0}), Anchor(1000, {11, 0, 0}, {10, 0, 0}), Anchor(2000, {21, 10, 0}, {20, 0, 0})});
  TTelemetryRec early{-50, 0, 5, 0}, inFirst{500, 0, 5, 0}, inSecond{1500, 0, 20, 0}, late{9000, 0, 20, 0};
  for (auto* r : {&early, &inFirst, &inSecond, &late}) three.Apply(*r);
  ExpectXY(early, 6, 0, "before the first");
  ExpectXY(inFirst, 6, 0, "first pair");
  ExpectXY(inSecond, 21, 10, "second pair");
  ExpectXY(late, 21, 10, "after the last");
}

TEST(Corrections, TwoAnchorsOnTheSameRecordedPointShiftInsteadOfDividingByZero) {
  const TCorrectionSet same({Anchor(0, {3, 4, 0}, {1, 1, 0}), Anchor(10, {30, 40, 0}, {1, 1, 0})});
  TTelemetryRec r{5, 0, 10, 10, 8, 0.5, 0, 0};
  same.Apply(r);
  EXPECT_EQ(r, (TTelemetryRec{5, 0, 12, 13, 8, 0.5, 0, 0}));
}

TEST(Corrections, FileAppliesItsCorrectionsAtTheNearestFrameAndSkipsAbsentStreams) {
  auto f = RunOf({Straight(11), Straight(11, 50)});
  TCorrectionRec& c = f->NewCorrection();
  EXPECT_EQ(c.Stream, -1);
  EXPECT_EQ(c.Frame, -1);
  c = {0, 3, 340, 30, 5, 0};  // nearest frame is 3 (time 300) at (30, 0)
  TCorrectionRec& stray = f->NewCorrection();
  stray = {7, 0, 500, -1000, -1000, 0};  // a stream the run lacks
  f->NewCorrection() = {-1, 0, 600, -1000, -1000, 0};
  EXPECT_EQ(f->CorrectionAnchors().Count(), 1u);
  for (int i : {0, 5, 10}) {
    const TTelemetryRec r = f->Stream(0).GetTelemetry(i);
    ExpectXY(r, 10.0 * i, 5, "frame " + std::to_string(i));
    EXPECT_EQ(r.Z, 100);
  }
  ExpectXY(f->Stream(1).GetTelemetry(2), 20, 55, "the other stream moves too");
  EXPECT_EQ(f->Stream(0).GetRawTelemetry(5).Y, 0);

  // A second correction on the other stream: frames between map onto the pair, heights become 0.
  f->NewCorrection() = {1, 8, 800, 80, 65, 0};  // stream 1 frame 8 is at (80, 50)
  ASSERT_EQ(f->CorrectionAnchors().Count(), 2u);
  ExpectXY(f->Stream(0).GetTelemetry(3), 30, 5, "first anchor");
  const TTelemetryRec at8 = f->Stream(1).GetTelemetry(8);
  ExpectXY(at8, 80, 65, "second anchor");
  EXPECT_EQ(at8.Z, 0);
  f->RemoveCorrection(1);
  f->RemoveCorrection(99);
  EXPECT_EQ(f->CorrectionCount(), 3);
  EXPECT_EQ(f->IndexOfCorrection(&c), 0);
  f->ClearCorrections();
  ExpectXY(f->Stream(0).GetTelemetry(5), 50, 0, "no corrections");
}

TEST(Corrections, SectionRoundTripKeepsSurveyCoordinatesExactly) {
  TMemoryStorage* storage = nullptr;
  auto f = RunOf({Straight(5)}, true, {}, &storage);
  f->NewCorrection() = {0, 2, 200, 412345.678, 6123456.789, 0};
  f->NewCorrection() = {0, 4, 400, 412355.125, 6123466.5, 1.5};
  f->WriteCorrectionsSection();
  // The stored records are the 28-byte ones with float positions.
  TBytes expect;
  expect.I32(0).I32(2);
  I64(expect, 200);
  expect.F32(412345.678f).F32(6123456.789f).F32(0);
  expect.I32(0).I32(4);
  I64(expect, 400);
  expect.F32(412355.125f).F32(6123466.5f).F32(1.5f);
  EXPECT_EQ(*f->Sections().Data("Corrections"), expect.Data);
  f->Flush();
  auto back = OpenMemory(storage->Data());
  back->ReadCorrectionsSection();
  ASSERT_EQ(back->CorrectionCount(), 2);
  EXPECT_EQ(back->Correction(0), (TCorrectionRec{0, 2, 200, 412345.678, 6123456.789, 0}));
  EXPECT_EQ(back->Correction(1).Y, 6123466.5);
}

TEST(Corrections, FloatOnlySectionIsReadAndAStaleCompanionIgnored) {
  TBytes floats;
  floats.I32(1).I32(3);
  I64(floats, 300);
  floats.F32(1.5f).F32(2.5f).F32(0);
  std::vector<uint8_t> stale =
      Corrections64ToBytes(std::vector<TCorrectionRec>{{1, 3, 300, 9, 9, 0}, {1, 3, 300, 9, 9, 0}});
  auto f = RunOf({Straight(5), Straight(5)}, false, {{"Corrections", floats.Data}, {"Corrections64", stale}});
  f->ReadCorrectionsSection();
  ASSERT_EQ(f->CorrectionCount(), 1);
  EXPECT_EQ(f->Correction(0), (TCorrectionRec{1, 3, 300, 1.5, 2.5, 0}));
  // No section: no corrections.
  auto g = RunOf({Straight(2)});
  g->NewCorrection();
  g->ReadCorrectionsSection();
  EXPECT_EQ(g->CorrectionCount(), 0);
}

TEST_F(TVideoDirTest, CorrectionsFileIsTheBareRecordsAndABadOneChangesNothing) {
  auto f = RunOf({Straight(5)});
  f->NewCorrection() = {0, 1, 100, 10.5, 20.5, 0};
  f->NewCorrection() = {0, 3, 300, 30.5, 40.5, 0};
  const fs::path vref = Dir / "run.VRef";
  f->SaveCorrectionsFile(vref);
  EXPECT_EQ(ReadBytes(vref), CorrectionsToBytes(std::vector<TCorrectionRec>{f->Correction(0), f->Correction(1)}));
  EXPECT_EQ(ReadBytes(vref).size(), 56u);

  auto g = RunOf({Straight(5)});
  g->LoadCorrectionsFile(vref);
  ASSERT_EQ(g->CorrectionCount(), 2);
  EXPECT_EQ(g->Correction(1), (TCorrectionRec{0, 3, 300, 30.5, 40.5, 0}));

  std::vector<uint8_t> bad = ReadBytes(vref);
  bad.pop_back();
  WriteBytes(Dir / "bad.VRef", bad);
  EXPECT_THROW(g->LoadCorrectionsFile(Dir / "bad.VRef"), EUlitsaError);
  EXPECT_THROW(g->LoadCorrectionsFile(Dir / "missing.VRef"), EUlitsaError);
  EXPECT_EQ(g->CorrectionCount(), 2);
}

// ---- segments and frames near a point ----

TEST(NearestSegment, SideDistanceAndExtent) {
  auto f = RunOf({Straight(11)});  // along +X from 0 to 100
  const TFVideoStream& s = f->Stream(0);
  struct {
    TXYZ P;
    bool Right;
    double Max;
    int Expect;
  } cases[] = {
      {{35, -5}, true, 100, 3},   {{35, 5}, true, 100, -1},  {{35, 5}, false, 100, 3},  {{35, -5}, false, 4, -1},
      {{105, 0}, false, 100, -1}, {{-1, 0}, false, 100, -1}, {{100, -1}, true, 100, 9}, {{0, -1}, true, 100, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(s.FindNearestSegment(c.P, c.Right, c.Max), c.Expect) << c.P.X << "," << c.P.Y;
}

TEST(NearestSegment, StandingVehicleAndCorrectionsAreHandled) {
  // The vehicle stands at (20, 0) for three frames.
  auto f = RunOf({RunAlong({{0, 0}, {10, 0}, {20, 0}, {20, 0}, {20, 0}, {30, 0}})});
  const TFVideoStream& s = f->Stream(0);
  EXPECT_EQ(s.FindNearestSegment({25, -2}, true, 100), 4);
  EXPECT_EQ(s.FindNearestSegment({20, -2}, true, 100), 1);
  // Moved 100 m north by a correction, the segments are found there.
  f->NewCorrection() = {0, 0, 0, 0, 100, 0};
  EXPECT_EQ(s.FindNearestSegment({5, -2}, true, 10), -1);
  EXPECT_EQ(s.FindNearestSegment({5, 98}, true, 10), 0);
}

TEST(NearestStreamFrame, PicksTheStreamPassingNearest) {
  auto f = RunOf({Straight(11, 0), Straight(11, 10)});
  EXPECT_EQ(f->FindNearestStreamFrame({35, 8}), (TFVideoFile::TStreamFrame{1, 3}));
  EXPECT_EQ(f->FindNearestStreamFrame({52, 2}), (TFVideoFile::TStreamFrame{0, 5}));
  EXPECT_EQ(f->FindNearestStreamFrame({500, 0}), (TFVideoFile::TStreamFrame{}));
}

TEST(NearestStreamFrame, SegmentsAndDistancesAreTheCorrectedOnes) {
  auto f = RunOf({Straight(11, 0), Straight(11, 10)});
  EXPECT_EQ(f->FindNearestStreamFrame({52, 102}), (TFVideoFile::TStreamFrame{1, 5}));
  // Moved 100 m north, stream 0 runs along y = 100 and stream 1 along y = 110.
  f->NewCorrection() = {0, 0, 0, 0, 100, 0};
  EXPECT_EQ(f->FindNearestStreamFrame({52, 102}), (TFVideoFile::TStreamFrame{0, 5}));
  EXPECT_EQ(f->FindNearestStreamFrame({35, 108}), (TFVideoFile::TStreamFrame{1, 3}));
}

// ---- trajectory ----

TEST(Trajectory, ConstantHeadingGivesOnePointAndItsRepetition) {
  std::vector<TTel> north;
  for (int i = 0; i <= 10; ++i)
    north.push_back({i * 100, static_cast<double>(i), 5, static_cast<double>(i), 0, kPi / 2});
  auto f = RunOf({north});
  // The first record drifting more than 1 m from heading 0: path 2.
  EXPECT_TRUE(SamePoints(f->GetTrajectory(), TXYZArray{{5, 2, 0}, {5, 2, 0}}));
}

TEST(Trajectory, RunThatNeverDriftsIsTheLineFromFirstToLastRecord) {
  auto f = RunOf({Straight(5)});
  const TXYZArray& t = f->GetTrajectory();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(SameXYZ(t[0], {0, 0, 0}));
  EXPECT_TRUE(SameXYZ(t[1], {40, 0, 0}));
  auto empty = RunOf({{}});
  EXPECT_TRUE(empty->GetTrajectory().empty());
}

TEST(Trajectory, StreamsMergeInTimeOrderAndLateRecordsAreLeftOut) {
  // Every record turns a quarter against the last point and travels 10 m: each one is a point.
  auto rec = [](int64_t t, double x, double heading) { return TTel{t, x, x, 0, 0, heading}; };
  std::vector<TTel> a = {rec(0, 10, kPi / 2), rec(200, 30, kPi / 2), rec(TrajectoryTimeLimit, 1000, 0)};
  std::vector<TTel> b = {rec(100, 20, 0), rec(200, 25, 0), rec(300, 40, kPi / 2)};
  auto f = RunOf({a, b});
  std::vector<double> xs;
  for (const auto& p : f->GetTrajectory()) xs.push_back(p.X);
  // 200 ms in both streams: stream 0 first; the record at 2^30 ms never enters.
  EXPECT_EQ(xs, (std::vector<double>{10, 20, 30, 25, 40, 40}));
}

TEST(Trajectory, StoredInItsSectionAndReadFromItWhenReadOnly) {
  TMemoryStorage* storage = nullptr;
  std::vector<TTel> north;
  for (int i = 0; i <= 10; ++i)
    north.push_back({i * 100, static_cast<double>(i), 6123456.789, 7000000.0 + i, 0, kPi / 2});
  auto f = RunOf({north}, true, {}, &storage);
  const TXYZArray built = f->GetTrajectory();
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(f->Sections().Size("Traectory"), 24);
  f->Flush();

  // Read-only: the stored points (exact, from the double companion), not the telemetry.
  auto ro = OpenMemory(storage->Data(), false);
  EXPECT_TRUE(SamePoints(ro->GetTrajectory(), built));
  EXPECT_EQ(ro->GetTrajectory()[0].X, 6123456.789);

  // A read-only file with a float-only section takes the floats as they are.
  auto other = RunOf({north}, false, {{"Traectory", PointsToFloatBytes(TXYZArray{{1.5, 2.5, 0}})}});
  EXPECT_TRUE(SamePoints(other->GetTrajectory(), TXYZArray{{1.5, 2.5, 0}}));
  // A writable one rebuilds it.
  auto rebuilt = RunOf({north}, true, {{"Traectory", PointsToFloatBytes(TXYZArray{{1.5, 2.5, 0}})}});
  EXPECT_TRUE(SamePoints(rebuilt->GetTrajectory(), built));
}

TEST(Trajectory, FollowsCorrectionsOnceInvalidated) {
  auto f = RunOf({Straight(5)}, true);
  EXPECT_EQ(f->GetTrajectory()[1].Y, 0);
  f->NewCorrection() = {0, 0, 0, 0, 7, 0};
  EXPECT_EQ(f->GetTrajectory()[1].Y, 0);  // cached
  f->InvalidateTrajectory();
  EXPECT_EQ(f->GetTrajectory()[1].Y, 7);
  // Read-only, without a stored trajectory, it is rebuilt as well.
  auto ro = RunOf({Straight(5)});
  EXPECT_EQ(ro->GetTrajectory()[1].Y, 0);
  ro->NewCorrection() = {0, 0, 0, 0, 7, 0};
  ro->InvalidateTrajectory();
  EXPECT_EQ(ro->GetTrajectory()[1].Y, 7);
}

TEST(SlopeMarks, OneTickEveryTenMetresScaledBySlope) {
  // Along +X, 1 m per record, climbing 0.1 m per metre.
  std::vector<TTel> tel;
  for (int i = 0; i <= 40; ++i) tel.push_back({i * 100, static_cast<double>(i), static_cast<double>(i), 0, 0.1 * i});
  auto f = RunOf({tel});
  const TXYZArray& m = f->GetSlopeMarks();
  // Picked at path 11, 22, 33: two triples, each (previous, point, point + left normal of length 0.1 * 200).
  ASSERT_EQ(m.size(), 6u);
  const TXYZ expect[] = {{11, 0, 0}, {22, 0, 0}, {22, 20, 0}, {22, 0, 0}, {33, 0, 0}, {33, 20, 0}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(m[i].X, expect[i].X, 1e-9) << i;
    EXPECT_NEAR(m[i].Y, expect[i].Y, 1e-9) << i;
  }
  // Downhill turns the tick to the right.
  for (auto& r : tel) r.Z = -r.Z;
  auto g = RunOf({tel});
  EXPECT_NEAR(g->GetSlopeMarks()[2].Y, -20, 1e-9);
}

// ---- small sections ----

TEST(SmallSections, PlatformPathOffsetAndCamParams) {
  auto f = RunOf({Straight(2)}, true);
  EXPECT_EQ(f->GetPathOffset(), 0);
  f->SetPathOffset(12.25);
  EXPECT_EQ(f->GetPathOffset(), 12.25);
  EXPECT_EQ(f->Sections().Size("TEMPPATH"), 4);
  const TPlatformParams p{0.5, -0.25, 2, 0.1f, 0.2f, 0.3f};
  f->SetPlatform(p);
  EXPECT_EQ(f->Sections().Size("Platform"), 24);
  EXPECT_EQ(f->GetPlatform(), p);
  const TCamParams c{1, 2, 3, 0.5, 0.25, 0.125, 1.25};
  f->Stream(0).SetCamParams(c);
  EXPECT_EQ(f->Stream(0).Sections().Size("CamParams"), 28);
  EXPECT_EQ(f->Stream(0).GetCamParams(), c);
  // A section of the wrong size is not used.
  f->Sections().Set("Platform", std::vector<uint8_t>(20, 1));
  EXPECT_EQ(f->GetPlatform(), TPlatformParams{});
  f->SetSharpness(250);
  EXPECT_EQ(f->Sharpness(), 100);
}

}  // namespace
}  // namespace ulitsa
