// Plan sheets: their fields and record, the stamps at the frame's corners, and the outlines on the plan.
#include "items/PlanDefineItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/Error.h"
#include "items/AxisItems.h"
#include "items/AxisReferencing.h"
#include "render/Renderer.h"

namespace ulitsa {

namespace {

constexpr TColor kOutlineColor = MakeColor(5, 5, 5, 255);

// The quarter and half turns as the stamp placement has always used them: 32-bit floats.
constexpr double kPi = static_cast<double>(3.1415927f);
constexpr double kHalfPi = static_cast<double>(1.5707964f);

// A metafile that older records carry ahead of the fields: an enhanced metafile whose header gives its
// length. It is read past and dropped.
void SkipMetafile(TReadStream& s) {
  // The fields read below end at byte 52: the signature at 40, the version at 44 and the length at
  // 48, four bytes each.
  if (s.Remaining() < 52) s.Fail("metafile header is cut short");
  const size_t start = s.Position();
  const uint32_t type = s.ReadUInt32();
  s.Seek(start + 40);
  const uint32_t signature = s.ReadUInt32();
  s.ReadUInt32();  // version
  const uint32_t bytes = s.ReadUInt32();
  if (type != 1 || signature != 0x464D4520u) s.Fail("metafile is not an enhanced metafile");
  // The length counts from the start of the header, so it is held against what follows `start`.
  // The lower bound keeps the seek below from going back into the header.
  if (bytes < 52 || bytes > s.Size() - start) s.Fail("metafile of " + std::to_string(bytes) + " bytes does not fit");
  s.Seek(start + bytes);
}

// A stamp is a street, which may hold sheets with stamps of their own: a file nesting them without end
// would read (and draw) them without end. Deeper than this is refused.
constexpr int kMaxStampNesting = 4;
// One counter per thread, so loads running on different threads do not add to each other's depth.
thread_local int StampNesting = 0;

// Reads one stamp as a street built on the owner's batch factory and marking source. The depth
// guard counts down in its destructor, so the counter is also restored when the load leaves by an
// exception. With a limit of 4, the fourth nested stamp is still read and the fifth is refused.
std::unique_ptr<TStreetStructure> ReadStamp(TReadStream& s, TStreetStructure& owner) {
  if (StampNesting >= kMaxStampNesting) s.Fail("stamps nested deeper than " + std::to_string(kMaxStampNesting));
  struct TDepth {
    TDepth() { ++StampNesting; }
    ~TDepth() { --StampNesting; }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;
  } depth;
  auto stamp = std::make_unique<TStreetStructure>(&owner.BatchFactory(), owner.DefaultMarkingSource());
  stamp->LoadFromStream(s);
  return stamp;
}

}  // namespace

TPlanDefineItem::~TPlanDefineItem() = default;

TPlanDefineItem* AsPlanDefine(TAbstractItem* item) {
  return item && item->KindTag() == TPlanDefineItem::kTag ? static_cast<TPlanDefineItem*>(item) : nullptr;
}

// The sign is taken off before padding and put back in front, so 7 gives "007", -5 gives "-005"
// and 1234 stays as it is.
std::string PadPicket(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

void TPlanDefineItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateLineBatch());
  batches.back()->SetColor(kOutlineColor);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
}

// ---- stamps ----

TStreetStructure& TPlanDefineItem::CreateStamp(TStampCorner c) {
  // The corner's enum value is the array index, and the record's ident lists follow the same
  // order, so renumbering TStampCorner would move stamps between corners.
  auto& slot = Stamps[static_cast<size_t>(c)];
  if (!slot) slot = std::make_unique<TStreetStructure>(&Street().BatchFactory(), Street().DefaultMarkingSource());
  return *slot;
}

void TPlanDefineItem::FreeStamp(TStampCorner c) { Stamps[static_cast<size_t>(c)].reset(); }

// The calls run from the ground inwards, so a stamp point goes through them from last to first:
// turned, moved to its corner in millimetres, brought to metres, enlarged by 1 / Scale, turned
// with the sheet and moved to point 0. At scale 0.002 one millimetre becomes 0.5 m, so the default
// portrait bottom right corner (200, 20) lies 100 m along the sheet and 10 m up.
TMatrix4 TPlanDefineItem::StampTransform(TStampCorner c) const {
  const double fw = FormatWidth, fh = FormatHeight;
  const double l = IndentLeft, r = IndentRight, t = IndentTop, b = IndentBottom;
  double x = 0, y = 0, turn = 0;
  if (!Landscape) {
    turn = -kHalfPi;
    switch (c) {
      case TStampCorner::TopLeft: x = l, y = fh - t; break;
      case TStampCorner::TopRight: x = fw - r, y = fh - t; break;
      case TStampCorner::BottomLeft: x = l, y = b; break;
      case TStampCorner::BottomRight: x = fw - r, y = b; break;
    }
  } else {
    // Here each stamp moves one corner counter-clockwise round the frame as well as being turned:
    // top left goes to the paper's bottom left, bottom left to bottom right, and so on.
    turn = -kPi;
    switch (c) {
      case TStampCorner::TopLeft: x = l, y = b; break;
      case TStampCorner::TopRight: x = l, y = fh - t; break;
      case TStampCorner::BottomLeft: x = fw - r, y = b; break;
      case TStampCorner::BottomRight: x = fw - r, y = fh - t; break;
    }
  }
  TMatrixShell m;
  const TXYZ p0 = Points.Count() > 0 ? Points.GetPoint(0) : TXYZ{};
  m.Translate(false, p0.X, p0.Y, p0.Z);
  m.RotateZ(false, -Orientation());
  // HasUsableScale also demands a point, so a sheet without points, or with a zero scale, gets
  // factor 1 and no division by zero.
  const double k = HasUsableScale() ? 1 / Scale : 1;
  m.Scale(false, k, k, k);
  m.Scale(false, 0.001, 0.001, 0.001);
  m.Translate(false, x, y, 0);
  m.RotateZ(false, turn);
  return m.GetMatrix();
}

void TPlanDefineItem::DrawStamps(const TDxDrawParams& params) {
  for (TStampCorner c : kStampCorners) {
    TStreetStructure* stamp = Stamp(c);
    if (!stamp) continue;
    // The placement is worked out anew at each draw, so a stamp follows changes to the sheet's
    // points, scale, format and margins.
    stamp->Matrix.SetMatrix(StampTransform(c));
    // The stamp's own coordinates are millimetres, where the street's view centre means nothing,
    // so it gets a zero centre and a radius near the largest 32-bit float in place of the caller's
    // view.
    stamp->Draw(TDxDrawParams{params.Renderer, TXYZ{}, 3.4e38}, TTagSet::All(), DrawClassOrdinary);
  }
}

void TPlanDefineItem::DrawOverlay(const TDxDrawParams& params, int /*mode*/) {
  if (Points.Count() < 1 || !HasUsableScale()) return;
  // Width plus height is never less than the diagonal, so the circle round point 0 covers the
  // sheet whichever way it is turned. A 210 by 297 sheet at 0.002 gives 253.5 m, while its
  // diagonal is about 182 m.
  const double reach = (static_cast<double>(FormatWidth) + FormatHeight) / 1000.0 / Scale + params.ViewRadius;
  if (VecLength(params.Center - Points.GetPoint(0)) > reach) return;
  DrawStamps(params);
}

bool TPlanDefineItem::OverlayExtent(std::vector<TOverlayBox>& boxes) {
  if (Points.Count() < 1 || !HasUsableScale()) return false;
  const double reach = (static_cast<double>(FormatWidth) + FormatHeight) / 1000.0 / Scale;
  // A tiny positive scale can pass HasUsableScale and still overflow the division to infinity;
  // such a sheet adds no box.
  if (!std::isfinite(reach)) return false;
  boxes.push_back(PointBox(Points.GetPoint(0), std::max(reach, 0.0)));
  return true;
}

// ---- geometry ----

double TPlanDefineItem::Orientation() const {
  if (Points.Count() < 2) return 0;
  return VecAngle(Points.GetPoint(1) - Points.GetPoint(0));
}

bool TPlanDefineItem::HasUsableScale() const {
  // The point count belongs to the test because the callers go on to take point 0 and divide by
  // Scale.
  return std::isfinite(Scale) && Scale > 0 && DPI > 0 && Points.Count() > 0;
}

// Pixel rows count down from the top edge, so `a` is taken from the sheet's full pixel height
// before scaling. At 300 DPI and scale 0.002 a 297 mm sheet is about 3508 pixels high, each about
// 0.042 m on the ground, which puts the top edge 148.5 m from point 0.
TXYZ TPlanDefineItem::SheetToStreet(double a, double b) const {
  const double hTot = FormatHeight / kMmPerInch * DPI;
  const double k = 0.0254 / DPI / Scale;
  return Points.GetPoint(0) + RotateXY(TXYZ{b * k, (hTot - a) * k, 0}, Orientation());
}

TXYZ TPlanDefineItem::PaperToStreet(double xMm, double yMm) const {
  // Needs a nonzero scale and at least one point; SheetName and RebuildPrimitives check
  // HasUsableScale before they call it.
  const double k = 0.001 / Scale;
  return Points.GetPoint(0) + RotateXY(TXYZ{xMm * k, yMm * k, 0}, Orientation());
}

std::string TPlanDefineItem::SheetName() {
  TAxisItem* axis = AsAxis(ReferenceAxis());
  if (axis && HasUsableScale() && axis->MarkStep() > 0) {
    const double fw = FormatWidth, fh = FormatHeight;
    const TXYZ corners[4] = {PaperToStreet(IndentLeft, IndentBottom), PaperToStreet(fw - IndentRight, IndentBottom),
                             PaperToStreet(fw - IndentRight, fh - IndentTop),
                             PaperToStreet(IndentLeft, fh - IndentTop)};
    // The range starts inside out, so the first corner sets both ends. All four corners must be
    // found on the axis; one failure drops the picket name and the Id is used.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    bool located = true;
    for (const TXYZ& p : corners) {
      const auto at = LocateOnLine(*axis, p);
      if (!at) {
        located = false;
        break;
      }
      lo = std::min(lo, at->Chainage);
      hi = std::max(hi, at->Chainage);
    }
    if (located) {
      const double step = axis->MarkStep();
      // Both ends are rounded inwards, so the name holds pickets that the frame really covers.
      // With a step of 100, chainages 130 to 370 give 1.8 and 3.2, hence "002-003".
      const auto first = static_cast<long long>(std::nearbyint(lo / step + 0.5));
      const auto last = static_cast<long long>(std::nearbyint(hi / step - 0.5));
      return "План ПК" + PadPicket(first) + "-" + PadPicket(last);
    }
  }
  return "План " + PadPicket(Id);
}

// ---- drawing ----

void TPlanDefineItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  if (batches.empty() || Points.Count() < 2 || !HasUsableScale()) return;
  IPrimBatch& lines = *batches[0];
  lines.SetMask(0);
  const double fw = FormatWidth, fh = FormatHeight;
  // Both outlines run from the top left down and round, and the closed polyline adds the last
  // side. With the default format and margins at 0.002 the paper is 105 by 148.5 m and the frame
  // inside it 90 by 133.5 m.
  const TXYZ paper[4] = {PaperToStreet(0, fh), PaperToStreet(0, 0), PaperToStreet(fw, 0), PaperToStreet(fw, fh)};
  lines.AddClosedPolyline(this, paper);
  const double l = IndentLeft, r = IndentRight, t = IndentTop, b = IndentBottom;
  const TXYZ frame[4] = {PaperToStreet(l, fh - t), PaperToStreet(l, b), PaperToStreet(fw - r, b),
                         PaperToStreet(fw - r, fh - t)};
  lines.AddClosedPolyline(this, frame);
}

void TPlanDefineItem::InitNew() {
  TOrientPointItem::InitNew();
  if (Layers.Empty()) Layers = TTagSet::Where([](const TKindTraits& k) { return k.Kind != kKind; });
}

// ---- record ----

void TPlanDefineItem::WriteFields(TWriteStream& s) const {
  s.WriteIdent("PLDFSCAL");
  s.WriteDouble(Scale);
  s.WriteIdent("PLDFDPI ");
  s.WriteInt32(DPI);
  s.WriteIdent("PLDFDS_2");
  s.WriteString(TagSetToText(Layers));
  const std::pair<const char*, int32_t> sizes[] = {{"PLDFFMTH", FormatHeight}, {"PLDFFMTW", FormatWidth},
                                                   {"PLDFILFT", IndentLeft},   {"PLDFIRGH", IndentRight},
                                                   {"PLDFITOP", IndentTop},    {"PLDFIBOT", IndentBottom}};
  for (const auto& [ident, v] : sizes) {
    s.WriteIdent(ident);
    s.WriteInt32(v);
  }
  s.WriteIdent("PLDFLAND");
  s.WriteBool(Landscape);
}

void TPlanDefineItem::ReadFields(TReadStream& s) {
  TReadStream::TScope scope(s, "TPlanDefineItem.ReadFields");
  // Each ident is tried once, in the order WriteFields puts them, so a field standing out of that
  // order would not be picked up. New fields must be added at the same place in both methods.
  if (s.PeekIdent("PLDFSCAL")) Scale = s.ReadDouble();
  if (s.PeekIdent("PLDFDPI ")) DPI = s.ReadInt32();
  // The printed kinds come in one of two forms: the text that WriteFields writes, or a set whose
  // reading depends on the street's TagSetSize.
  if (s.PeekIdent("PLDFDS_2"))
    Layers = TextToTagSet(s.ReadString());
  else if (s.PeekIdent("PLDFDSET"))
    Layers = ReadTagSet(s, Street().TagSetSize);
  const std::pair<const char*, int32_t*> sizes[] = {{"PLDFFMTH", &FormatHeight}, {"PLDFFMTW", &FormatWidth},
                                                    {"PLDFILFT", &IndentLeft},   {"PLDFIRGH", &IndentRight},
                                                    {"PLDFITOP", &IndentTop},    {"PLDFIBOT", &IndentBottom}};
  for (const auto& [ident, v] : sizes)
    if (s.PeekIdent(ident)) *v = s.ReadInt32();
  if (s.PeekIdent("PLDFLAND")) Landscape = s.ReadBool();
  // The outlines depend on these fields as much as on the points, so the points are marked changed
  // even though none has moved.
  Points.MarkChanged(true);
}

void TPlanDefineItem::LoadFromStream(TReadStream& s) {
  TOrientPointItem::LoadFromStream(s);
  TReadStream::TScope scope(s, "TPlanDefineItem.LoadFromStream");
  if (s.PeekIdent("PLDFSTMP")) SkipMetafile(s);
  if (s.PeekIdent("PLDFCOMM")) SkipMetafile(s);
  ReadFields(s);
  // Corners missing from the record must end up empty, also when the item held stamps before this
  // load.
  for (auto& stamp : Stamps) stamp.reset();
  // This ident has no corner of its own in the list below and goes to the top right. If "PLDFSTTR"
  // follows, its stamp replaces this one.
  if (s.PeekIdent("PLDFSTP2")) Stamps[static_cast<size_t>(TStampCorner::TopRight)] = ReadStamp(s, Street());
  const char* idents[] = {"PLDFSTTL", "PLDFSTTR", "PLDFSTBL", "PLDFSTBR"};
  for (size_t i = 0; i < 4; ++i)
    if (s.PeekIdent(idents[i])) Stamps[i] = ReadStamp(s, Street());
  // The closing mark is stepped over when present, and a record without it is accepted too.
  s.PeekIdent("PLDFSTOP");
}

void TPlanDefineItem::SaveToStream(TWriteStream& s) const {
  TOrientPointItem::SaveToStream(s);
  WriteFields(s);
  const char* idents[] = {"PLDFSTTL", "PLDFSTTR", "PLDFSTBL", "PLDFSTBR"};
  // Empty corners leave no trace in the record. The order must stay that of LoadFromStream, which
  // tries each ident only once.
  for (size_t i = 0; i < 4; ++i) {
    if (!Stamps[i]) continue;
    s.WriteIdent(idents[i]);
    Stamps[i]->SaveToStream(s);
  }
  s.WriteIdent("PLDFSTOP");
}

}  // namespace ulitsa
