// The axis kind: its fields and record, and its drawing of the line, vertex markers, pickets and ticks.
#include "items/AxisItems.h"

#include "items/KindDrawing.h"

#include "model/Undo.h"

#include <cmath>
#include <numbers>

#include "base/Numbers.h"
#include "base/Text.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "render/Renderer.h"

namespace ulitsa {

namespace {

constexpr TColor kInitialLineColor = MakeColor(70, 70, 70, 255);
constexpr double kVertexMarkerRadius = 0.2;
constexpr double kTickHalfLength = 0.5;

// The number of whole steps in a length; a length a rounding error short of a whole step counts it.
int WholeSteps(double length, double step) {
  const double n = std::floor(length / step * (1 + 1e-9));
  return n < 0 ? -1 : static_cast<int>(std::fmin(n, 2147483647.0));
}

void SetName(std::string& stored, const std::string& current, const std::string& name) {
  if (name != current) stored = name;
}

}  // namespace

void TAxisItem::CreateKindCollections(TStreetStructure& street) {
  auto& batches = street.KindBatches(kTag);
  batches.push_back(street.BatchFactory().CreateLineBatch());
  batches.back()->SetColor(kInitialLineColor);
  batches.push_back(street.BatchFactory().CreateTriangleBatch());
}

bool TAxisItem::SetMarkStep(double step) {
  if (!std::isfinite(step) || step <= 0 || step > 3.4e38) return false;
  if (static_cast<float>(step) <= 0) return false;
  Step = static_cast<float>(step);
  Points.MarkChanged(true);
  return true;
}

std::string TAxisItem::LeftName() const { return LeftSide.empty() ? "нечет." : LeftSide; }
std::string TAxisItem::RightName() const { return RightSide.empty() ? "чет." : RightSide; }
std::string TAxisItem::CenterName() const { return CenterSide.empty() ? "ось" : CenterSide; }
void TAxisItem::SetLeftName(const std::string& name) { SetName(LeftSide, LeftName(), name); }
void TAxisItem::SetRightName(const std::string& name) { SetName(RightSide, RightName(), name); }
void TAxisItem::SetCenterName(const std::string& name) { SetName(CenterSide, CenterName(), name); }

bool TAxisItem::HasTechFlag(const std::string& flag) const {
  return Utf8LowerCase(TechFlags).find(Utf8LowerCase(flag)) != std::string::npos;
}

// ---- record ----

void TAxisItem::SaveFields(TWriteStream& s) const {
  s.WriteIdent("AXISMARK");
  s.WriteBool(DrawMarks);
  s.WriteIdent("AXISLSTP");
  s.WriteFloat(Step);
  s.WriteIdent("AXISMRKW");
  s.WriteFloat(MarkWidth);
  s.WriteIdent("AXISTECH");
  s.WriteString(TechFlags);
  s.WriteIdent("AXISCNTR");
  s.WriteBool(DrawContour);
  s.WriteIdent("AXISSHRT");
  s.WriteBool(ShortMarks);
  s.WriteIdent("AXISCOLR");
  s.WriteUInt32(Color);
  const std::pair<const char*, const std::string*> names[] = {
      {"LfSideNm", &LeftSide}, {"RtSideNm", &RightSide}, {"CnSideNm", &CenterSide}};
  for (const auto& [ident, text] : names) {
    if (text->empty()) continue;
    s.WriteIdent(ident);
    s.WriteString(*text);
  }
}

void TAxisItem::LoadFields(TReadStream& s) {
  TReadStream::TScope scope(s, "TAxisItem.LoadFromStream");
  // An empty side name is left out of the blocks: a name given before must not survive the reading.
  LeftSide.clear();
  RightSide.clear();
  CenterSide.clear();
  if (s.PeekIdent("AXISMARK")) DrawMarks = s.ReadBool();
  if (s.PeekIdent("AXISLSTP")) {
    const float step = s.ReadFloat();
    if (std::isfinite(step) && step > 0) Step = step;  // a step of zero or below is refused
  }
  if (s.PeekIdent("AXISMRKW")) MarkWidth = s.ReadFloat();
  if (s.PeekIdent("AXISTECH")) TechFlags = s.ReadString();
  if (s.PeekIdent("AXISCNTR")) DrawContour = s.ReadBool();
  if (s.PeekIdent("AXISSHRT")) ShortMarks = s.ReadBool();
  if (s.PeekIdent("AXISCOLR")) Color = s.ReadUInt32();
  if (s.PeekIdent("LfSideNm")) LeftSide = s.ReadString();
  if (s.PeekIdent("RtSideNm")) RightSide = s.ReadString();
  if (s.PeekIdent("CnSideNm")) CenterSide = s.ReadString();
  Points.MarkChanged(true);
}

void TAxisItem::LoadFromStream(TReadStream& s) {
  TLineItem::LoadFromStream(s);
  LoadFields(s);
}

void TAxisItem::SaveToStream(TWriteStream& s) const {
  TLineItem::SaveToStream(s);
  SaveFields(s);
}

// ---- drawing ----

void TAxisItem::RebuildPrimitives() {
  auto& batches = KindBatches();
  if (batches.empty()) return;
  IPrimBatch& lines = *batches[0];
  Points.UpdatePolyline();
  const TXYZArray& d = Points.Polyline;

  lines.SetColor(Color);
  lines.SetMask(DrawContour ? DrawClassOrdinary : DrawClassTechnical);
  lines.AddPolyline(this, d);

  lines.SetMask(DrawClassTechnical);
  for (int i = 0; i < Points.Count(); ++i) {
    const TXYZ v = Points.GetPoint(i);
    TXYZ diamond[5];
    for (int k = 0; k < 5; ++k) diamond[k] = v + Rotate90(TXYZ{kVertexMarkerRadius, 0, 0}, k % 4);
    lines.AddPolyline(this, diamond);
  }

  if (d.size() < 2 || !(Step > 0) || batches.size() < 2) return;
  IPrimBatch& text = *batches[1];
  const double total = Points.Chainage.empty() ? 0.0 : Points.Chainage.back();
  lines.SetMask(DrawClassOrdinary);
  text.SetMask(DrawClassOrdinary);
  auto mark = [&](double p, double halfLength) {
    const TXYZ seg[2] = {Points.OffsetPointAtParam(halfLength, p), Points.OffsetPointAtParam(-halfLength, p)};
    lines.AddSegments(this, seg);
  };
  if (ShortMarks) {
    const double tick = Step * 0.1;
    const int n = std::min(WholeSteps(total, tick), kMaxMarks * 10);
    // The nine tick texts are laid out once for the whole axis.
    TLabelLayout tickLabels[10];
    for (int t = 1; t < 10; ++t) tickLabels[t] = LayOutLabel(FormatFixedWidth(t * tick, 2, 0));
    for (int e = 0; e <= n; ++e) {
      if (e % 10 == 0) continue;
      const double p = Points.ParamAtChainage(e * tick);
      const double dir = Points.DirectionAtParam(p);
      mark(p, kTickHalfLength);
      const TXYZ at = Points.PointAtParam(p);
      AddLabelText(text, this, tickLabels[e % 10], [&](TMatrixShell& m, double w, double h) {
        m.Translate(false, at.X, at.Y, at.Z);
        m.RotateZ(false, -dir);
        m.Translate(false, 0, 0.5, 0);
        m.Scale(false, 0.08, 0.07, 0.07);
        m.Translate(false, -0.5 * w, 0.1 * h, 0);
      });
    }
  }
  if (DrawMarks) {
    const int n = std::min(WholeSteps(total, Step), kMaxMarks);
    const std::string name = Comment();
    // The axis's name label is laid out once, each picket's number once for both ends of its mark.
    const TLabelLayout nameLabel = name.empty() ? TLabelLayout{} : LayOutLabel("Ось " + name);
    for (int k = 0; k <= n; ++k) {
      const double p = Points.ParamAtChainage(k * static_cast<double>(Step));
      const double turn = -(Points.DirectionAtParam(p) + std::numbers::pi / 2);
      mark(p, MarkWidth);
      // anchor, extra shift along the turned x axis, shift in label widths and heights
      auto label = [&](const TLabelLayout& t, const TXYZ& anchor, double along, double sx, double sy) {
        AddLabelText(text, this, t, [&](TMatrixShell& m, double w, double h) {
          m.Translate(false, anchor.X, anchor.Y, anchor.Z);
          m.RotateZ(false, turn);
          if (along != 0) m.Translate(false, along, 0, 0);
          m.Scale(false, 0.08, 0.1, 0.1);
          m.Translate(false, sx * w, sy * h, 0);
        });
      };
      const TLabelLayout picket = LayOutLabel("ПК " + std::to_string(k));
      label(picket, Points.OffsetPointAtParam(MarkWidth, p), 0, -1.1, -1.1);
      label(picket, Points.OffsetPointAtParam(-MarkWidth, p), 0, 0.1, -1.1);
      if (!name.empty()) {
        const TXYZ at = Points.PointAtParam(p);
        label(nameLabel, at, MarkWidth, -1.1, 0.1);
        label(nameLabel, at, -MarkWidth, 0.1, 0.1);
      }
    }
  }
}

// ---- main axis ----

TAxisItem* AsAxis(TAbstractItem* item) {
  return item && item->KindTag() == TAxisItem::kTag ? static_cast<TAxisItem*>(item) : nullptr;
}

void CopyAxisFields(const TAxisItem& from, const std::vector<TAbstractItem*>& to) {
  TWriteStream w;
  from.SaveFields(w);
  for (TAbstractItem* item : to) {
    TAxisItem* axis = AsAxis(item);
    if (!axis || axis == &from) continue;
    NoteItemChange(axis);
    TReadStream r(w.Bytes().data(), w.Bytes().size(), "axis settings");
    axis->LoadFields(r);
  }
}

bool IsMainAxis(const TAbstractItem& axis) { return axis.Street().MainAxis() == &axis; }

void SetMainAxis(TStreetStructure& street, TAbstractItem* axis) {
  TAbstractItem* old = street.MainAxis();
  street.SetMainAxis(axis);
  if (old) old->Points.MarkChanged(true);
  if (axis) axis->Points.MarkChanged(true);
  for (int tag = 0; tag < kKindCount; ++tag)
    for (TAbstractItem* it : street.ItemList(tag).All())
      if (!it->OwnReferenceAxis()) it->Points.MarkChanged(true);
}

}  // namespace ulitsa
