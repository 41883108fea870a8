// Marking lines and label places: their records, their bands and labels.
#include "items/MarkingItems.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "items/KindDrawing.h"
#include "items/MarkingParams.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"

namespace ulitsa {

// ---- bands ----

TMarkingBand MarkingBand(const TLnParam& entry, bool mirror, double length) {
  // One offset that is not finite replaces both, so a band never mixes an edge of the entry with
  // an edge of the unknown band.
  double left = entry.Disp1(), right = entry.Disp2();
  if (!std::isfinite(left) || !std::isfinite(right)) {
    left = kUnknownMarkingBand.Left;
    right = kUnknownMarkingBand.Right;
  }
  double period = entry.Period();
  if (!std::isfinite(period) || period <= 0) {
    // A line of zero length cannot serve as its own period, so it takes the unknown band's 4 m.
    period = length > 0 ? length : kUnknownMarkingBand.Period;  // one repetition over the whole line
  } else if (!entry.FullPeriods() && length > 0) {
    // Length 11 with period 4 gives 2.75, rounded to 3 repetitions of 3.67 m. Length 1 gives 0.25,
    // which rounds to 0; the lower bound of 1 keeps the division valid and makes the period 1 m.
    const double n = std::max(std::nearbyint(length / period), 1.0);
    period = length / n;
  }
  // The signs change but the edges are not swapped: 0.3 and 0.1 become -0.3 and -0.1. V still
  // starts at Left, so the picture is mirrored together with the band.
  if (mirror) {
    left = -left;
    right = -right;
  }
  return {left, right, period};
}

// ---- marking lines ----

namespace {

// The last batch of the marking kind: it holds no primitives (none of zero vertices can be added) and keeps
// the table the other batches were made from, so that a table replaced behind them (undo, a direct setter)
// is noticed. A recording batch, so that code that takes a street's batches for recording ones stays right.
class TMarkingTableBatch final : public TRecordingBatch {
 public:
  explicit TMarkingTableBatch(TLnParamArray table) : TRecordingBatch(0), Table(std::move(table)) {}
  // A copy, not a reference: it has to keep the old entries after the street's table is replaced,
  // or the comparison would find no difference.
  const TLnParamArray Table;
};

// Relies on the table batch being the last of the kind; nullptr when no batches exist or the last
// one is of another type.
const TMarkingTableBatch* TableBatch(TStreetStructure& street) {
  const auto& batches = street.KindBatches(TLineRazmetItem::kTag);
  return batches.empty() ? nullptr : dynamic_cast<const TMarkingTableBatch*>(batches.back().get());
}

// Compares the whole record, so a changed period or offset under the same name counts as a
// different entry.
bool SameEntry(const TLnParam& a, const TLnParam& b) { return a.Raw == b.Raw; }

// A line's rebuild is running: the batches must not be made anew now (the rebuild holds them).
bool InLineRebuild = false;

}  // namespace

TLineRazmetItem::~TLineRazmetItem() { TouchLabelPlaces(false); }

void TLineRazmetItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  const TLnParamArray& table = ParamTable(street);
  // The position of a batch is the index of its entry, and RebuildPrimitives counts on it. A table
  // of 3 entries gives batches 0 to 2, the unknown-type batch at 3 and the table batch at 4.
  for (const TLnParam& p : table) {
    const std::string file = p.TextureFile();
    auto batch = TexturedTriangleBatch(street, file.empty() ? std::string() : MarkingTexturePath(file), true);
    batch->SetColor(MakeColor(255, 255, 255, 255));
    batches.push_back(std::move(batch));
  }
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
  batches.back()->SetColor(kUnknownColor);
  batches.push_back(std::make_unique<TMarkingTableBatch>(table));
}

bool MarkingBatchesFitTable(TStreetStructure& street) {
  const TMarkingTableBatch* made = TableBatch(street);
  return made && SameParamTable(made->Table, ParamTable(street));
}

void SyncMarkingBatches(TStreetStructure& street) {
  auto& batches = street.KindBatches(TLineRazmetItem::kTag);
  // With no batches there is nothing to replace; CreateKindCollections will take the table current
  // at that time.
  if (InLineRebuild || batches.empty() || MarkingBatchesFitTable(street)) return;
  TItemList& lines = street.ItemList(TLineRazmetItem::kTag);
  // What the lines drew goes with the old batches: nothing may point into them once they are freed.
  for (TAbstractItem* it : lines.All()) it->ForgetPrimitives();
  batches.clear();
  TLineRazmetItem::CreateKindCollections(street);
  for (TAbstractItem* it : lines.All()) {
    // Called for its side effect: the cached index is renewed against the new table.
    static_cast<TLineRazmetItem*>(it)->ParamIndex();
    it->Points.Changed = true;
    it->MarkKindDirty();
  }
}

void TLineRazmetItem::SetGostName(const std::string& name) {
  Gost = name;
  Index = FindParam(ParamTable(Street()), Gost);
  Points.MarkChanged(true);
}

int TLineRazmetItem::ParamIndex() {
  const TLnParamArray& table = ParamTable(Street());
  // The cached index counts only while it is in range and the entry there still bears the name. If
  // entry 0 is removed, a line with index 2 no longer matches there and is found again at 1.
  if (Index >= 0 && static_cast<size_t>(Index) < table.size() && table[static_cast<size_t>(Index)].Name() == Gost)
    return Index;
  Index = FindParam(table, Gost);
  return Index;
}

// The pointer leads into the street's table, so it must not be kept across a replacement of that
// table.
const TLnParam* TLineRazmetItem::Param() {
  const int i = ParamIndex();
  return i < 0 ? nullptr : &ParamTable(Street())[static_cast<size_t>(i)];
}

void TLineRazmetItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TLineRazmetItem.LoadFromStream");
  // Both fields are optional in the record; an absent one resets the member instead of leaving its
  // former value. The order must match SaveToStream.
  Gost = s.PeekIdent("LNRMGOST") ? s.ReadString() : std::string();
  Mirror = s.PeekIdent("LNRMMIRR") ? s.ReadBool() : false;
  Index = FindParam(ParamTable(Street()), Gost);
}

void TLineRazmetItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  s.WriteIdent("LNRMGOST");
  s.WriteString(Gost);
  s.WriteIdent("LNRMMIRR");
  s.WriteBool(Mirror);
}

// The lookup made while the line was being read is repeated here against the table of the fully
// loaded street.
void TLineRazmetItem::AfterStreetLoaded() { Index = FindParam(ParamTable(Street()), Gost); }

void TLineRazmetItem::RebuildPrimitives() {
  // A guard object, so that the flag is cleared on an exception too; left set, it would stop
  // SyncMarkingBatches for good.
  struct TGuard {
    TGuard() { InLineRebuild = true; }
    ~TGuard() { InLineRebuild = false; }
  } guard;
  Points.UpdatePolyline();
  auto& batches = KindBatches();
  const TMarkingTableBatch* made = TableBatch(Street());
  const TXYZArray& path = Points.Polyline;
  if (path.size() >= 2 && made && batches.size() == made->Table.size() + 2) {
    const int index = ParamIndex();
    const TLnParamArray& table = ParamTable(Street());
    // The entry's batch is the one made from this very entry; otherwise the line is drawn red until the
    // batches are made anew for the table.
    const size_t at = static_cast<size_t>(index);
    const bool known = index >= 0 && made->Table.size() == table.size() && SameEntry(made->Table[at], table[at]);
    const TMarkingBand band = known ? MarkingBand(table[at], Mirror, Points.Length()) : kUnknownMarkingBand;
    IPrimBatch& b = *batches[known ? at : batches.size() - 2];
    b.SetMask(DrawClassOrdinary);
    if (!known) b.SetColor(kUnknownColor);
    b.AddMarkingRibbon(this, path, band.Left, band.Right, band.Period, 0, 1);
  }
  // Comes after UpdatePolyline because the crossings are tested along the new polyline, and runs
  // even when no band was drawn.
  TouchLabelPlaces(true);
}

void TLineRazmetItem::ContourChanged() {
  SyncMarkingBatches(Street());
  TouchLabelPlaces(false);
}

void TLineRazmetItem::TouchLabelPlaces(bool alongPolyline) {
  TStreetStructure& street = Street();
  // While the street is being torn down, other items must not be reached from a line's destructor.
  if (street.PointStore.TearingDown) return;
  const TItemList& places = street.ItemList(TRazmetLabelPlaceItem::kTag);
  if (places.Empty()) return;
  TXYZArray straight;
  if (!alongPolyline) straight = Points.GetPoints();
  const TXYZArray& path = alongPolyline ? Points.Polyline : straight;
  for (TAbstractItem* it : places.All()) {
    auto* place = static_cast<TRazmetLabelPlaceItem*>(it);
    // A place already marked as changed needs no second mark.
    if (!place->Active || place->Points.Changed) continue;
    const auto& labelled = place->LabelledLines();
    // The stored Ids find places the line has moved away from, whose old labels must go; the
    // crossing test below finds places it now reaches.
    bool touch = std::find(labelled.begin(), labelled.end(), Id) != labelled.end();
    for (size_t k = 0; !touch && k + 1 < path.size(); ++k)
      touch = place->Points.SegmentCrossing(path[k], path[k + 1]).has_value();
    if (touch) {
      // Its own shape is what it was: only its labels are written again.
      place->Points.Changed = true;
      place->MarkKindDirty();
    }
  }
}

std::optional<double> MarkingLength(TLineRazmetItem& line, double length) {
  const TLnParam* p = line.Param();
  if (!p) return std::nullopt;
  const double period = p->Period();
  // Length 10.5 with period 4 holds 2.625 periods, so 8 m count; a length of 3 gives 0.
  if (p->FullPeriods() && std::isfinite(period) && period > 0)
    return std::floor(length / period * (1 + 1e-9)) * period;  // a rounding error short of a period counts it
  return length;
}

std::optional<double> MarkingArea(TLineRazmetItem& line, double length) {
  const std::optional<double> l = MarkingLength(line, length);
  if (!l) return std::nullopt;
  const TLnParam& p = *line.Param();
  // Offsets 0.15 and -0.15 over 10 m with a coefficient of 0.5 give 1.5. A result that is not
  // finite becomes 0, while nullopt stays reserved for an unknown type.
  const double area = std::fabs(static_cast<double>(p.Disp1()) - p.Disp2()) * *l * p.SqCoeff();
  return std::isfinite(area) ? area : 0.0;
}

// ---- label places ----

std::string MarkingLabelText(const std::string& gostName) {
  if (gostName == "1.2.1") return "1.2";
  if (gostName == "1.4" || gostName == "1.10") return gostName + "(желтая)";
  return gostName;
}

double MarkingLabelShift(int code, double lo, double hi) {
  // Mirroring or flipping turns the band [lo, hi] into [-hi, -lo]; doing both restores it. Even
  // pairs of the code (side 0) take the larger edge of the resulting band, the others the smaller.
  // With lo = -0.05 and hi = 0.15, code 0 gives 0.15, code 1 gives 0.05 and code 3 gives -0.15.
  const double shifts[8] = {hi, -lo, lo, -hi, -lo, hi, -hi, lo};
  return shifts[code & 7];
}

double MarkingLabelScale(const TStreetStructure& street) {
  const double s = street.GetOptionInt("ZnakScale") * 0.09 / 100;
  return s > 0 ? s : 0.09;
}

void TRazmetLabelPlaceItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateLineBatch());
  batches.back()->SetColor(kLineColor);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
}

void TRazmetLabelPlaceItem::RebuildPrimitives() {
  // Cleared before the early return, so a place with fewer than two points keeps no Ids from an
  // earlier rebuild.
  Labelled.clear();
  Points.UpdatePolyline();
  auto& batches = KindBatches();
  if (Points.Count() < 2 || batches.size() < 2) return;
  IPrimBatch& lines = *batches[0];
  IPrimBatch& text = *batches[1];
  lines.SetMask(DrawClassTechnical);
  lines.SetColor(kLineColor);
  const TXYZArray own = Points.GetPoints();
  lines.AddPolyline(this, own);

  text.SetMask(DrawClassOrdinary);
  TAbstractItem* axis = ReferenceAxis();
  const double scale = MarkingLabelScale(Street());
  for (size_t i = 0; i + 1 < own.size(); ++i) {
    const double segment = VecAngle(own[i + 1] - own[i]);
    // A line crossed by two segments of the guide line gets a label at each, and its Id is then
    // listed twice.
    for (TAbstractItem* it : Street().ItemList(TLineRazmetItem::kTag).All()) {
      if (!it->Active) continue;
      auto* line = static_cast<TLineRazmetItem*>(it);
      const auto crossing = line->Points.SegmentCrossing(own[i], own[i + 1]);
      if (!crossing) continue;
      const TXYZ q = line->Points.PointAtParam(crossing->T);
      double d = line->Points.DirectionAtParam(crossing->T);
      // Labels read along the axis direction.
      bool flip = false;
      // A cosine below 0.1 means the directions differ by more than about 84 degrees, so a line
      // square to the axis is flipped too. Without an axis, or a point on it for q, the line's own
      // direction stays.
      if (axis)
        if (const auto p = axis->Points.ParamOfPoint(q); p && std::cos(d - axis->Points.DirectionAtParam(*p)) < 0.1) {
          flip = true;
          d += std::numbers::pi;
        }
      // Taken after the flip, from the final reading direction. Reversing the guide segment
      // changes the sign and moves the label to the other edge.
      const bool side = std::sin(d - segment) > 0;
      const TLnParam* entry = line->Param();
      // Mirroring is left out because the shift code below accounts for it; the length of 1
      // affects only the period, which is not used here.
      const TMarkingBand band = entry ? MarkingBand(*entry, false, 1) : kUnknownMarkingBand;
      const double lo = std::min(band.Left, band.Right), hi = std::max(band.Left, band.Right);
      const double y = MarkingLabelShift((line->Mirror ? 1 : 0) + 2 * side + 4 * flip, lo, hi);
      AddLabelText(text, this, MarkingLabelText(line->GostName()), [&](TMatrixShell& m, double w, double h) {
        m.Translate(false, q.X, q.Y, q.Z);
        m.RotateZ(false, -d);
        m.Translate(false, 0, y, 0);
        m.Scale(false, scale, scale, scale);
        // Half the width centres the text on the crossing; on the smaller edge the text is also
        // moved by its own height, so that it lies outside the band.
        m.Translate(false, -0.5 * w, side ? -h : 0, 0);
      });
      Labelled.push_back(line->Id);
    }
  }
}

}  // namespace ulitsa
