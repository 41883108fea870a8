/*
 * Checks the point store and the contours that refer to its records: their stored blocks, editing,
 * merging, searching and lookup by Id. Contours hold pointers to shared records and each record
 * lists its owners, so a change made through one contour has to reach the others. Most tests build
 * fake items on one store, change something, and compare the result with hand-built bytes, a
 * brute-force search or a recount of the owners. Items are locals of the test bodies, so they go
 * before the store they are registered in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "model/FakeContourOwner.h"
#include "model/PointStructure.h"

using namespace ulitsa;
using ulitsa::fakes::FakeItem;
using ulitsa::fakes::FakeStreet;

namespace {

// The address of the street is handed over in the constructor body, when both members already
// exist. Items made in a test are destroyed before the fixture, so the store and the street are
// still there while the contours let go of their points.
struct StoreFixture : ::testing::Test {
  StoreFixture() { Store.SetStreet(&Street); }
  TPointStructure Store;
  FakeStreet Street;
};

std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The terminating zero is left out, because idents are stored as bare letters.
std::vector<uint8_t> Ascii(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }
// Copies the bytes in the host's order, so the blocks built here rely on the stream format having
// the same order.
std::vector<uint8_t> I32(int32_t v) {
  std::vector<uint8_t> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
std::vector<uint8_t> F64(double v) {
  std::vector<uint8_t> b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

// Each record's owners equal, with multiplicity, the contours that reference it.
void ExpectOwnersInvariant(const TPointStructure& store, const std::vector<const TPointList*>& contours) {
  // The caller must pass every contour that uses this store: an owner that is not in the list
  // counts as a mismatch.
  for (const TPointRecord* r : store.All()) {
    // Counts are compared rather than sets, because a contour may pass through the same point
    // twice, as long as not in a row, and is then its owner twice.
    std::map<const TPointList*, int> fromOwners, fromRefs;
    for (const TPointList* c : r->Owners) ++fromOwners[c];
    for (const TPointList* c : contours)
      for (const TPointRecord* q : c->Records())
        if (q == r) ++fromRefs[c];
    // A failed ASSERT leaves only this helper. A caller that loops has to ask for the fatal
    // failure itself.
    ASSERT_EQ(fromOwners, fromRefs) << "point " << r->Id;
  }
  // Looks at neighbours inside the list only; the step from the last point back to the first is
  // not compared.
  for (const TPointList* c : contours)
    for (int i = 1; i < c->Count(); ++i) ASSERT_NE(c->Record(i), c->Record(i - 1)) << "repeat in a row";
}

}  // namespace

TEST_F(StoreFixture, PointStoreBlockMatchesHandBuiltBytes) {
  // Two records as the file holds them: Id, then X, Y, Z as doubles; Z is dropped on reading.
  auto golden = Bytes({Ascii("PNTSTRCT"), I32(2), I32(5), F64(612345.125), F64(7012345.5), F64(12.5), I32(9),
                       F64(612346.25), F64(7012346.75), F64(0)});
  TReadStream in(golden.data(), golden.size());
  Store.LoadFromStream(in);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(Store.Count(), 2);
  EXPECT_EQ(Store.Point(0)->Id, 5);
  EXPECT_EQ(Store.Point(0)->P.X, 612345.125);  // kept exactly, no 32-bit rounding
  EXPECT_EQ(Store.Point(0)->P.Z, 0);
  EXPECT_EQ(Store.LastId(), 9);
  // New Ids continue after the highest one read, not after the count: 9 + 1 = 10, although the
  // store holds two points.
  EXPECT_EQ(Store.AddPoint({1, 2, 0}), 10);

  // A second store is read because the first one has just gained point 10 and would no longer
  // write the same bytes.
  TPointStructure again;
  TReadStream in2(golden.data(), golden.size());
  again.LoadFromStream(in2);
  TWriteStream out;
  again.SaveToStream(out);
  auto expected = golden;
  // The offset is the ident (8), the count (4), the first Id (4) and its X and Y (16): byte 32,
  // where the first Z begins.
  std::memset(expected.data() + 8 + 4 + 4 + 16, 0, 8);  // the stored Z 12.5 is written back as 0
  EXPECT_EQ(out.Bytes(), expected);
  TPointStructure third;
  TReadStream in3(out.Bytes().data(), out.Bytes().size());
  third.LoadFromStream(in3);
  TWriteStream out2;
  third.SaveToStream(out2);
  // Once Z has been dropped, writing and reading again changes nothing more.
  EXPECT_EQ(out2.Bytes(), out.Bytes());
}

TEST_F(StoreFixture, ContourBlockMatchesHandBuiltBytesAndDropsRepeats) {
  // An empty store numbers from 1, so the points get Ids 1 to 9 and each Id is its index plus one.
  for (int i = 1; i <= 9; ++i) Store.AddPoint({double(i), 0, 0});
  // Writes the position straight into the record, which is harmless here because no contour owns
  // the point yet and nobody has to be told.
  Store.Point(8)->P = {5.0005, 0, 0};  // point 9 lies 0.5 mm from point 5
  FakeItem line(Store, Street, TagOf(TKind::Bort));
  // Ids 5, 5, 7, 42: the repeat is refused and the unknown Id 42 skipped.
  auto golden = Bytes({Ascii("PNTLIST "), Ascii("PNTLSTSP"), {1}, I32(4), I32(5), I32(5), I32(7), I32(42)});
  TReadStream in(golden.data(), golden.size());
  line.Points.LoadFromStream(in);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(line.Points.Count(), 2);
  EXPECT_EQ(line.Points.PointId(0), 5);
  EXPECT_EQ(line.Points.PointId(1), 7);
  EXPECT_TRUE(line.Points.Spline);

  FakeItem near(Store, Street, TagOf(TKind::Bort));
  auto b2 = Bytes({Ascii("PNTLIST "), I32(2), I32(5), I32(9)});  // no spline field
  TReadStream in2(b2.data(), b2.size());
  near.Points.LoadFromStream(in2);
  // Points 5 and 9 are different records with different Ids, yet the second is refused: a
  // neighbour counts as a repeat when its position is almost the same, not only when the record
  // is.
  EXPECT_EQ(near.Points.Count(), 1);
  EXPECT_FALSE(near.Points.Spline);

  TWriteStream out;
  line.Points.SaveToStream(out);
  // The count written is that of the points kept, 2, not the 4 that were read.
  auto expected = Bytes({Ascii("PNTLIST "), Ascii("PNTLSTSP"), {1}, I32(2), I32(5), I32(7)});
  EXPECT_EQ(out.Bytes(), expected);

  // Without "PNTLIST " the contour stays empty and the stream does not move; an empty contour writes nothing.
  FakeItem empty(Store, Street, TagOf(TKind::Bort));
  auto other = Ascii("ITEMACTV");
  TReadStream in3(other.data(), other.size());
  empty.Points.LoadFromStream(in3);
  EXPECT_EQ(in3.Position(), 0u);
  TWriteStream none;
  empty.Points.SaveToStream(none);
  EXPECT_TRUE(none.Bytes().empty());
}

TEST_F(StoreFixture, BadBlocksGiveTheReadersError) {
  auto good = Bytes({Ascii("PNTSTRCT"), I32(1), I32(1), F64(1), F64(2), F64(0)});
  // Each block goes into a fresh store, so no case depends on what an earlier one left behind.
  // Only EUlitsaError is caught: any other exception escapes and fails the test.
  auto expectError = [&](const std::vector<uint8_t>& b, const std::string& needle) {
    TPointStructure s;
    TReadStream in(b.data(), b.size());
    try {
      s.LoadFromStream(in);
      ADD_FAILURE() << "no error for " << b.size() << " bytes";
    } catch (const EUlitsaError& e) {
      EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
  };
  // Tries each shorter length of a 40-byte block, from 0 to 39, so the cut falls in the ident, in
  // the count and inside each field of the record. The full length is left out because it reads
  // without an error.
  for (size_t n = 0; n < good.size(); ++n)
    expectError(std::vector<uint8_t>(good.begin(), good.begin() + n), "TPointStructure.LoadFromStream");
  expectError(Bytes({Ascii("PNTSTRCX"), I32(0)}), "TPointStructure.LoadFromStream: Ident<>PNTSTRCT");
  expectError(Bytes({Ascii("PNTSTRCT"), I32(-1)}), "TPointStructure.LoadFromStream");
  // The largest possible count with no records behind it must end in the reader's own error too,
  // not in a failed allocation.
  expectError(Bytes({Ascii("PNTSTRCT"), I32(0x7FFFFFFF)}), "TPointStructure.LoadFromStream");
  expectError(Bytes({Ascii("PNTSTRCT"), I32(2), I32(3), F64(0), F64(0), F64(0), I32(3), F64(1), F64(1), F64(0)}),
              "duplicate point Id 3");
  expectError(Bytes({Ascii("PNTSTRCT"), I32(1), I32(3), F64(std::nan("")), F64(0), F64(0)}), "finite");

  // Ids out of order are sorted.
  auto unsorted = Bytes({Ascii("PNTSTRCT"), I32(2), I32(8), F64(8), F64(0), F64(0), I32(3), F64(3), F64(0), F64(0)});
  TReadStream in(unsorted.data(), unsorted.size());
  Store.LoadFromStream(in);
  // The file had Id 8 first. After reading, the index follows the order of the Ids.
  EXPECT_EQ(Store.Point(0)->Id, 3);
  EXPECT_EQ(Store.FindById(8)->P.X, 8);

  // A contour whose count runs past the data.
  FakeItem line(Store, Street, TagOf(TKind::Bort));
  auto c = Bytes({Ascii("PNTLIST "), I32(3), I32(3)});
  TReadStream cin(c.data(), c.size());
  EXPECT_THROW(line.Points.LoadFromStream(cin), EUlitsaError);
}

TEST_F(StoreFixture, MovingASharedPointTellsEveryOwnerAndBothKinds) {
  FakeItem sidewalk(Store, Street, TagOf(TKind::Trotuar), /*closed=*/true);
  FakeItem curb(Store, Street, TagOf(TKind::Bort));
  for (TXYZ p : {TXYZ{0, 0, 0}, TXYZ{10, 0, 0}, TXYZ{10, 5, 0}})
    sidewalk.Points.InsertNewPoint(sidewalk.Points.Count(), p);
  // Passes the records themselves and not their positions, which is what makes the two contours
  // share their first two points.
  curb.Points.InsertPoint(0, sidewalk.Points.Record(0));
  curb.Points.InsertPoint(1, sidewalk.Points.Record(1));
  // Building the contours has already set these marks. They are reset so that the checks below see
  // only what SetPoint does.
  for (FakeItem* f : {&sidewalk, &curb}) {
    f->Points.Changed = false;
    f->Points.PolylineValid = true;
    f->Notified = f->KindDirty = 0;
  }
  Street.Modified = 0;

  // The move goes through the curb, and the sidewalk learns of it only as another owner of the
  // record.
  curb.Points.SetPoint(1, {11, 0, 0});
  EXPECT_EQ(sidewalk.Points.GetPoint(1).X, 11);  // the very same record
  for (FakeItem* f : {&sidewalk, &curb}) {
    EXPECT_TRUE(f->Points.Changed);
    EXPECT_FALSE(f->Points.PolylineValid);
    EXPECT_GT(f->KindDirty, 0) << f->Tag;
  }
  // The contour that was edited tells its item exactly once for one move. The dirty marks are only
  // required to be above zero, since repeating them does no harm.
  EXPECT_EQ(curb.Notified, 1);
  EXPECT_GT(Street.Modified, 0);

  // Marking a contour changed again still drops a polyline built since.
  sidewalk.Points.PolylineValid = true;
  curb.Points.PolylineValid = true;
  // Both contours are still marked as changed from the move above. A shortcut that returned early
  // on that mark would leave an outdated polyline in use. The call on the sidewalk also reaches
  // the curb through the shared points.
  sidewalk.Points.MarkChanged(true);
  EXPECT_FALSE(sidewalk.Points.PolylineValid);
  EXPECT_FALSE(curb.Points.PolylineValid);
}

TEST_F(StoreFixture, FreeingAContourKeepsThePointsAndMarksTheNeighbours) {
  FakeItem a(Store, Street, TagOf(TKind::Trotuar), true);
  for (TXYZ p : {TXYZ{0, 0, 0}, TXYZ{1, 0, 0}, TXYZ{1, 1, 0}}) a.Points.InsertNewPoint(a.Points.Count(), p);
  {
    // The inner scope ends the life of this contour while the other one lives on.
    FakeItem b(Store, Street, TagOf(TKind::Gazon), true);
    b.Points.InsertPoint(0, a.Points.Record(0));
    b.Points.InsertPoint(1, a.Points.Record(2));
    b.Points.InsertNewPoint(2, {0, 1, 0});
    // Reset after the sharing is done, so that only the destruction of the second contour can set
    // the mark again.
    a.Points.Changed = false;
    a.Points.PolylineValid = true;
  }
  // Three points of the first contour and the one that the second contour created. The store, not
  // the contour, owns the records.
  EXPECT_EQ(Store.Count(), 4);
  EXPECT_EQ(a.Points.Count(), 3);
  EXPECT_TRUE(a.Points.Changed);
  EXPECT_FALSE(a.Points.PolylineValid);
  // The point that only the freed contour used stays in the store without owners.
  EXPECT_TRUE(Store.Point(3)->Owners.empty());
  ExpectOwnersInvariant(Store, {&a.Points});
}

TEST_F(StoreFixture, InsertionRefusesEqualNeighbours) {
  FakeItem open(Store, Street, TagOf(TKind::Bort));
  FakeItem closed(Store, Street, TagOf(TKind::Trotuar), true);
  TXYZ p0{0, 0, 0}, p1{1, 0, 0};
  ASSERT_TRUE(open.Points.InsertNewPoint(0, p0));
  ASSERT_TRUE(open.Points.InsertNewPoint(1, p1));
  int before = Store.Count();
  // Accepted although the point that now follows has the same position, so an insertion at the
  // front of an open contour is not compared with what comes after it.
  EXPECT_TRUE(open.Points.InsertNewPoint(0, p0));   // open: no neighbour before position 0
  EXPECT_FALSE(open.Points.InsertNewPoint(3, p1));  // appending the last point again
  EXPECT_FALSE(open.Points.InsertPoint(1, nullptr));
  // Only the accepted insertion at the front added a record.
  EXPECT_EQ(Store.Count(), before + 1);  // a refused point leaves no record behind
  for (TXYZ p : {p0, p1, TXYZ{1, 1, 0}}) closed.Points.InsertNewPoint(closed.Points.Count(), p);
  // In a closed contour position 3 lies between point 2 and point 0, so the start of the ring
  // counts as a neighbour as well.
  EXPECT_FALSE(closed.Points.InsertNewPoint(3, p0));  // closed: appending point 0 again
  EXPECT_EQ(closed.Points.Count(), 3);
  EXPECT_FALSE(closed.Points.InsertPoint(3, closed.Points.Record(0)));
}

// The distance between each of two point pairs, and how many of the pairs must be joined at that
// distance.
struct MergeCase {
  double Gap;
  int Merges;
};
class MergeTolerance : public StoreFixture, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTolerance, JoinsPointsWithinFiveCentimetres) {
  FakeItem a(Store, Street, TagOf(TKind::Trotuar), true), b(Store, Street, TagOf(TKind::Gazon), true);
  for (TXYZ p : {TXYZ{0, 0, 0}, TXYZ{10, 0, 0}, TXYZ{10, 10, 0}}) a.Points.InsertNewPoint(a.Points.Count(), p);
  double g = GetParam().Gap;
  // The first point is moved by the gap along X, the third diagonally by 0.6 and 0.8 of it, which
  // is the same distance. With a gap of 0.051 the diagonal offsets are 0.0306 and 0.0408, both
  // below 0.05, so a test made for each axis separately would wrongly join them.
  for (TXYZ p : {TXYZ{10 + g, 0, 0}, TXYZ{20, 0, 0}, TXYZ{10 + g * 0.6, 10 + g * 0.8, 0}})
    b.Points.InsertNewPoint(b.Points.Count(), p);
  Street.Modified = 0;
  auto r = Store.MergeEqualPoints();
  EXPECT_EQ(r.Merges, GetParam().Merges);
  // A pass that joins nothing must not mark the street as modified.
  EXPECT_EQ(Street.Modified > 0, r.Merges > 0);
  if (r.Merges == 2) {
    // The contour now refers to the very record of the other one; equal coordinates alone would
    // not do.
    EXPECT_EQ(b.Points.Record(0), a.Points.Record(1));
    EXPECT_EQ(b.Points.Record(2), a.Points.Record(2));
    // The earlier record is the base. With a gap of 0.04 the later point goes from 10.04 to 10,
    // and the two do not meet halfway.
    EXPECT_EQ(b.Points.GetPoint(0).X, 10);  // the base keeps its position
  }
  ExpectOwnersInvariant(Store, {&a.Points, &b.Points});
}
// 0.049 and 0.051 enclose the limit closely. The limit itself is left out, since rounding at
// coordinates around 10 could decide it either way.
INSTANTIATE_TEST_SUITE_P(Gaps, MergeTolerance,
                         ::testing::Values(MergeCase{0.0, 2}, MergeCase{0.04, 2}, MergeCase{0.049, 2},
                                           MergeCase{0.051, 0}, MergeCase{0.06, 0}, MergeCase{1, 0}));

TEST_F(StoreFixture, MergeAlongANorthRunningStreetAndChains) {
  // Many points with the same X: every pair 3 cm apart merges into the first. Merged-away records are not
  // used as targets again, so of a chain 0, 0.03, 0.06 only the middle point merges.
  FakeItem line(Store, Street, TagOf(TKind::Bort));
  // Steps of 1 keep the points of one line far outside the tolerance of each other, so each can
  // only join its partner in the other line.
  for (int i = 0; i < 50; ++i) line.Points.InsertNewPoint(line.Points.Count(), {100, i * 1.0, 0});
  FakeItem other(Store, Street, TagOf(TKind::RoadWall));
  for (int i = 0; i < 50; ++i) other.Points.InsertNewPoint(other.Points.Count(), {100, i + 0.03, 0});
  FakeItem chain(Store, Street, TagOf(TKind::LineRazmet));
  for (double y : {0.0, 0.03, 0.06}) chain.Points.InsertNewPoint(chain.Points.Count(), {500, y, 0});
  FakeItem pair(Store, Street, TagOf(TKind::LineRazmet));
  for (double y : {0.0, 0.04}) pair.Points.InsertNewPoint(pair.Points.Count(), {900, y, 0});
  auto r = Store.MergeEqualPoints();
  // Fifty pairs between the two lines, the middle point of the chain, and the second point of the
  // last contour.
  EXPECT_EQ(r.Merges, 50 + 1 + 1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(other.Points.Record(i), line.Points.Record(i));
  // The point at 0.03 joins the one at 0 and disappears as a repeat of its neighbour. The point at
  // 0.06 is too far from 0, and the middle one is no target any more, so it stays.
  EXPECT_EQ(chain.Points.Count(), 2);
  EXPECT_EQ(chain.Points.GetPoint(1).Y, 0.06);
  EXPECT_EQ(pair.Points.Count(), 1);  // below its minimum: the caller removes such items
  // The result names the contours that were altered, which is how a caller finds those left with
  // too few points.
  EXPECT_NE(std::find(r.Changed.begin(), r.Changed.end(), &pair.Points), r.Changed.end());
  ExpectOwnersInvariant(Store, {&line.Points, &other.Points, &chain.Points, &pair.Points});
}

TEST_F(StoreFixture, NearestPointHonoursTagsActivityAndMoves) {
  FakeItem curb(Store, Street, TagOf(TKind::Bort)), lawn(Store, Street, TagOf(TKind::Gazon), true);
  curb.Points.InsertNewPoint(0, {0, 0, 0});
  curb.Points.InsertNewPoint(1, {100, 0, 0});
  for (TXYZ p : {TXYZ{5, 5, 0}, TXYZ{6, 5, 0}, TXYZ{6, 6, 0}}) lawn.Points.InsertNewPoint(lawn.Points.Count(), p);
  TXYZ q{4, 4, 0};
  // The lawn's corner at (5, 5) is about 1.41 away and the curb's start about 5.66. The search
  // also moves its argument to the point it found, so the query is set anew before each call.
  EXPECT_EQ(Store.FindNearest(q, TTagSet::All()), lawn.Points.PointId(0));
  EXPECT_EQ(q.X, 5);
  q = {4, 4, 0};
  EXPECT_EQ(Store.FindNearest(q, TTagSet::Of({TKind::Bort})), curb.Points.PointId(0));
  q = {4, 4, 0};
  lawn.Active = false;  // a hidden item's points are no targets
  EXPECT_EQ(Store.FindNearest(q, TTagSet::All()), curb.Points.PointId(0));
  lawn.Active = true;
  // A point moved into range after a search is found by the next one.
  q = {99, 50, 0};
  // The corner at (6, 6) is slightly nearer than the one at (6, 5), so this search settles on
  // index 2 before the move.
  EXPECT_EQ(Store.FindNearest(q, TTagSet::Of({TKind::Gazon})), lawn.Points.PointId(2));
  // The point now lies 1 away from the query. A search that still relied on the positions of the
  // previous call would miss it.
  lawn.Points.SetPoint(1, {98, 50, 0});
  q = {99, 50, 0};
  EXPECT_EQ(Store.FindNearest(q, TTagSet::Of({TKind::Gazon})), lawn.Points.PointId(1));
  // Far from every point, and with no qualifying point at all.
  q = {1e6, -1e6, 0};
  // There is no largest distance: with a qualifying point in the store, something is found.
  EXPECT_TRUE(Store.FindNearest(q, TTagSet::Of({TKind::Bort})).has_value());
  q = {0, 0, 0};
  EXPECT_FALSE(Store.FindNearest(q, TTagSet::Of({TKind::Axis})).has_value());
  TPointStructure empty;
  EXPECT_FALSE(empty.FindNearest(q, TTagSet::All()).has_value());
  // Equal distances: the later record wins.
  FakeItem twin(Store, Street, TagOf(TKind::Bort));
  twin.Points.InsertNewPoint(0, {200, 1, 0});
  twin.Points.InsertNewPoint(1, {200, -1, 0});
  q = {200, 0, 0};
  // Both new points are exactly 1 away, and the one with the higher Id is returned.
  EXPECT_EQ(Store.FindNearest(q, TTagSet::All()), twin.Points.PointId(1));

  TXYZArray near;
  // Both remaining corners are about 0.71 from the centre, inside the radius of 1.
  Store.PointsNear({5.5, 5.5, 0}, TTagSet::All(), 1.0, near);
  EXPECT_EQ(near.size(), 2u);  // (5,5) and (6,6); (6,5) was moved away
}

TEST_F(StoreFixture, NearestAgreesWithBruteForceOnARandomStreet) {
  // A fixed seed gives the same street on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // A strip 1000 long and 40 wide at large coordinates: a strongly stretched extent for whatever
  // arrangement the search uses.
  std::uniform_real_distribution<double> x(612000, 613000), y(7012000, 7012040);
  FakeItem a(Store, Street, TagOf(TKind::RoadWay)), b(Store, Street, TagOf(TKind::Bort));
  // Every third point goes to the Bort item and the others to the RoadWay item, so a search
  // limited to one kind has to pass over many nearer points.
  for (int i = 0; i < 3000; ++i)
    (i % 3 ? a : b).Points.InsertNewPoint((i % 3 ? a : b).Points.Count(), {x(rng), y(rng), 0});
  for (int k = 0; k < 300; ++k) {
    // Queries with an even number lie 500 beyond the strip, so the search also starts from places
    // without points.
    TXYZ q{x(rng), y(rng) + (k % 2 ? 0 : 500), 0};
    TTagSet tags = k % 4 == 0 ? TTagSet::Of({TKind::Bort}) : TTagSet::All();
    const TPointRecord* best = nullptr;
    // The reference answer scans the whole store, with the same rule for equal distances: the
    // higher Id wins.
    for (const TPointRecord* r : Store.All())
      if (TPointStructure::OwnerTags(*r).Meets(tags) &&
          (!best || Distance(q, r->P) < Distance(q, best->P) ||
           (Distance(q, r->P) == Distance(q, best->P) && r->Id > best->Id)))
        best = r;
    TXYZ found = q;
    ASSERT_EQ(Store.FindNearest(found, tags), best->Id) << k;
    // Every tenth query is followed by a move, so the searches after it run on a store that has
    // changed since the last one.
    if (k % 10 == 0) a.Points.SetPoint(k % a.Points.Count(), {x(rng), y(rng), 0});
  }
}

TEST_F(StoreFixture, OwnersInvariantHoldsUnderRandomEditing) {
  std::mt19937 rng(2024);
  std::vector<std::unique_ptr<FakeItem>> items;
  // The six items have different kinds, and every other one is closed, so both rules for
  // neighbours are in play.
  for (int i = 0; i < 6; ++i) items.push_back(std::make_unique<FakeItem>(Store, Street, i, i % 2 == 0));
  std::uniform_real_distribution<double> coord(0, 3);  // small area: many near-equal points to merge
  // Gives an index from 0 to n - 1 and needs n to be at least 1. The cases below therefore test
  // for an empty contour first, while insertion may use Count() itself as a position.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int step = 0; step < 4000; ++step) {
    TPointList& c = items[static_cast<size_t>(pick(6))]->Points;
    switch (pick(6)) {
      case 0:
        // Rounds to a grid of 0.05: 1.23 * 20 = 24.6 becomes 25, which gives 1.25. Positions then
        // repeat often, and insertions are refused often as well.
        c.InsertNewPoint(pick(c.Count() + 1),
                         {std::nearbyint(coord(rng) * 20) / 20, std::nearbyint(coord(rng) * 20) / 20, 0});
        break;
      case 1:  // share a point of another contour
        // Takes a random record of the store, which may also be one without owners or one that
        // this contour already holds.
        if (Store.Count() > 0) c.InsertPoint(pick(c.Count() + 1), Store.Point(pick(Store.Count())));
        break;
      case 2:
        if (c.Count() > 0) c.DeletePoint(pick(c.Count()));
        break;
      case 3: c.Reverse(); break;
      case 4:
        if (c.Count() > 0) c.SetPoint(pick(c.Count()), {coord(rng), coord(rng), 0});
        break;
      case 5:
        // Merging runs only when this case falls on a multiple of 50, so that near-equal points
        // can gather in between.
        if (step % 50 == 0) Store.MergeEqualPoints();
        break;
    }
    if (step % 100 == 0) {
      std::vector<const TPointList*> all;
      for (auto& it : items) all.push_back(&it->Points);
      ExpectOwnersInvariant(Store, all);
      // Without this the loop would go on and report the same broken state again and again.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  items.resize(3);  // freeing contours keeps the others consistent
  // Collected anew from the items that are left, since pointers to the freed contours would no
  // longer be valid.
  std::vector<const TPointList*> all;
  for (auto& it : items) all.push_back(&it->Points);
  ExpectOwnersInvariant(Store, all);
}

TEST_F(StoreFixture, AFarFlungPointDoesNotSlowSnappingDown) {
  FakeItem line(Store, Street, TagOf(TKind::Bort));
  line.Points.InsertNewPoint(0, {450000, 6100000, 0});
  line.Points.InsertNewPoint(1, {450010, 6100000, 0});
  // The square of such a coordinate does not fit into a double, and the point stretches the extent
  // of the store enormously.
  line.Points.InsertNewPoint(2, {1e300, -1e300, 0});
  TXYZ q{1e12, 1e12, 0};
  // Even this remote query gets an exact answer: the second point is 10 further along X than the
  // first and so a little nearer.
  EXPECT_EQ(Store.FindNearest(q, TTagSet::All()), line.Points.PointId(1));
  q = {450009, 6100001, 0};
  // No item of this kind exists. The search must find that out and end, however large the extent
  // is.
  EXPECT_EQ(Store.FindNearest(q, TTagSet::Of({TKind::LineRazmet})), std::nullopt);
  TXYZArray near;
  // The square of 1e200 overflows too, yet the far point, beyond 1e300 away, must still be kept
  // apart from the two near ones.
  Store.PointsNear({450000, 6100000, 0}, TTagSet::All(), 1e200, near);
  EXPECT_EQ(near.size(), 2u);
}

TEST_F(StoreFixture, AppendRenumbersAboveLastIdAndKeepsRecords) {
  FakeItem mine(Store, Street, TagOf(TKind::Bort));
  mine.Points.InsertNewPoint(0, {0, 0, 0});
  mine.Points.InsertNewPoint(1, {1, 0, 0});
  TPointStructure other;
  FakeStreet otherStreet;
  FakeItem theirs(other, otherStreet, TagOf(TKind::Bort));
  theirs.Points.InsertNewPoint(0, {5, 5, 0});
  theirs.Points.InsertNewPoint(1, {6, 5, 0});
  // Held across the append to show that the record itself moves over and is not copied.
  TPointRecord* rec = theirs.Points.Record(1);
  Store.AppendFrom(other);
  // The records have changed stores, and the contour is told separately which store it now belongs
  // to.
  theirs.Points.SetStore(&Store);
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(Store.Count(), 4);
  // Both stores had used Ids 1 and 2. The incoming ones become 3 and 4, in their old order.
  EXPECT_EQ(rec->Id, 4);
  EXPECT_EQ(Store.LastId(), 4);
  EXPECT_EQ(Store.FindById(4), rec);
  TXYZ q{6.1, 5, 0};
  EXPECT_EQ(Store.FindNearest(q, TTagSet::All()), 4);
  EXPECT_EQ(Store.AddPoint({9, 9, 0}), 5);
  // A store accepts its street once. The fixture has already set it, and even the same street is
  // refused.
  EXPECT_THROW(Store.SetStreet(&Street), EUlitsaError);
  auto b = Store.GetBounds();
  // The point at (9, 9) belongs to no contour and still counts towards the bounds.
  EXPECT_EQ(b.MaxX, 9);
}

// Looking a record up by its Id must agree with the store's own list after every kind of change that a read
// store goes through: a record taken out is not found any more, renumbered records go by their new Ids.
TEST(PointLookup, FindByIdAgreesWithTheStoreAfterEveryChange) {
  // X is set to the Id, so the position of a record tells which one it was in the file.
  auto block = [](std::initializer_list<int32_t> ids) {
    auto b = Bytes({Ascii("PNTSTRCT"), I32(static_cast<int32_t>(ids.size()))});
    for (int32_t id : ids) b = Bytes({b, I32(id), F64(id), F64(0), F64(0)});
    return b;
  };
  // Builds the expected answers by a plain scan and compares pointers. Ids from -2 upwards are
  // asked for, so zero, negative and unused Ids must give null.
  auto expectAgrees = [](TPointStructure& st, int32_t upTo) {
    std::map<int32_t, TPointRecord*> byScan;
    for (TPointRecord* r : st.All()) byScan.emplace(r->Id, r);
    for (int32_t id = -2; id <= upTo; ++id) {
      auto f = byScan.find(id);
      EXPECT_EQ(st.FindById(id), f == byScan.end() ? nullptr : f->second) << "Id " << id;
    }
  };
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    std::function<void(TPointStructure&)> Change;
  };
  // Consecutive Ids from 1 in file order. The second case below is the opposite, with gaps and out
  // of order.
  const auto dense = block({1, 2, 3, 4, 5, 6});
  const std::vector<TCase> cases = {
      {"as read", dense, [](TPointStructure&) {}},
      {"gaps and disorder", block({10, 3, 7, 4}), [](TPointStructure&) {}},
      {"taken out", dense,
       [](TPointStructure& st) {
         st.RemovePoints({st.FindById(2), st.FindById(5)});
       }},
      {"taken out and put back elsewhere", dense,
       [](TPointStructure& st) {
         st.RemovePoints({st.FindById(3)});
         st.RestorePoint(3, {30, 0, 0});
       }},
      {"renumbered", dense, [](TPointStructure& st) { st.Renumber(4); }},
      {"added after", dense,
       [](TPointStructure& st) {
         // The added point continues with Id 7 and the second gets 9 as given, which leaves a gap
         // at 8 behind a run without gaps.
         st.AddPoint({7, 0, 0}), st.NewPoint(9);
       }},
      {"moved to another store", dense,
       [](TPointStructure& st) {
         TPointStructure other;
         other.AppendFrom(st);
         // While the records are away, the emptied store must not find them by their old Ids.
         EXPECT_EQ(st.FindById(1), nullptr);
         st.AppendFrom(other);
       }},
      {"cleared", dense, [](TPointStructure& st) { st.Clear(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPointStructure st;
    TReadStream in(c.File.data(), c.File.size());
    st.LoadFromStream(in);
    c.Change(st);
    expectAgrees(st, 16);
  }
  // A record put back under the Id of one taken out is the one found, with its own position.
  TPointStructure st;
  TReadStream in(dense.data(), dense.size());
  st.LoadFromStream(in);
  st.RemovePoints({st.FindById(3)});
  st.RestorePoint(3, {30, 0, 0});
  ASSERT_NE(st.FindById(3), nullptr);
  // The file gave this Id an X of 3. Finding 30 shows that the lookup returns the restored record
  // and not the one taken out.
  EXPECT_EQ(st.FindById(3)->P.X, 30);
}
