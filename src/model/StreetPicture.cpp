/*
 * Draws one frame of a street. The first overload fits a view to the bounds of the points and
 * passes it to the second, which does all the drawing between BeginDraw and EndDraw.
 */
#include "model/StreetPicture.h"

namespace ulitsa {

TPlanView DrawStreetPicture(TdxRenderer& r, TStreetStructure& street, const TTagSet& tags) {
  const TPointStructure::TBounds b = street.PointStore.GetBounds();
  const TPlanView view = ShowAllView(b.MinX, b.MinY, b.MaxX, b.MaxY, street.PointStore.Count());
  DrawStreetPicture(r, street, view, tags);
  return view;
}

void DrawStreetPicture(TdxRenderer& r, TStreetStructure& street, const TPlanView& view, const TTagSet& tags) {
  r.BeginDraw();
  r.SetTint(MakeColor(255, 255, 255, 255));
  r.Clear(MakeColor(255, 255, 255, 255));
  SetupPlanView(r, view);
  street.Draw(TDxDrawParams{&r, view.Center, r.PlanViewRadius()}, tags, DrawClassOrdinary);
  r.EndDraw();
}

}  // namespace ulitsa
