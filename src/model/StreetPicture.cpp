#include "model/StreetPicture.h"

namespace ulitsa {

namespace {

// Line colours of the kinds' menu sections: areas, constructions, markings, references, defects, design.
constexpr TColor kGroupColors[] = {MakeColor(90, 90, 90, 255),   MakeColor(120, 60, 20, 255),
                                   MakeColor(20, 60, 200, 255),  MakeColor(200, 20, 20, 255),
                                   MakeColor(200, 120, 0, 255),  MakeColor(0, 130, 60, 255),
                                   MakeColor(100, 100, 100, 255)};

void DrawContours(TdxRenderer& r, TStreetStructure& street, int tag, double pixel) {
  const TKindInfo& kind = KindByTag(tag);
  const TColor color = kGroupColors[static_cast<size_t>(kind.Group) % std::size(kGroupColors)];
  for (TAbstractItem* it : street.ItemList(tag).All()) {
    if (!it->Active) continue;
    if (kind.PointLike) {
      // A small cross at every point, three pixels each way.
      for (int i = 0; i < it->Points.Count(); ++i) {
        const TXYZ p = it->Points.GetPoint(i);
        const double d = 3 * pixel;
        TXYZ cross[4] = {{p.X - d, p.Y, 0}, {p.X + d, p.Y, 0}, {p.X, p.Y - d, 0}, {p.X, p.Y + d, 0}};
        r.DrawLines(cross, color);
      }
      continue;
    }
    it->Points.UpdatePolyline();
    if (it->Points.Polyline.size() >= 2) r.DrawLineStrip(it->Points.Polyline, color);
  }
}

}  // namespace

TPlanView DrawStreetPicture(TdxRenderer& r, TStreetStructure& street, const TTagSet& tags) {
  const TPointStructure::TBounds b = street.PointStore.GetBounds();
  const TPlanView view = ShowAllView(b.MinX, b.MinY, b.MaxX, b.MaxY, street.PointStore.Count());
  r.BeginDraw();
  r.SetTint(MakeColor(255, 255, 255, 255));
  r.Clear(MakeColor(255, 255, 255, 255));
  SetupPlanView(r, view);
  const double pixel = r.PixelSize(r.Width() / 2.0, r.Height() / 2.0);
  street.Draw(TDxDrawParams{&r, view.Center, r.PlanViewRadius()}, tags, 1);
  for (int tag = 0; tag < kKindCount; ++tag)
    if (tags.Has(tag) && street.KindBatches(tag).empty()) DrawContours(r, street, tag, pixel);
  r.EndDraw();
  return view;
}

}  // namespace ulitsa
