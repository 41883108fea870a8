/*
 * Paints the current street, and with AllStreets the other open ones, through the view kept in the
 * street itself. The getters and setters work on that street's ViewDef, so a change of current
 * street changes the view too; without a street the setters do nothing. Paint calls SetupView
 * first, since the test of which streets are on screen asks the renderer for plan points and the
 * view radius divides by the scale.
 */
#include "plan/PlanDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/AbstractItem.h"
#include "model/ItemList.h"
#include "model/StreetStructure.h"
#include "plan/PlanHost.h"
#include "session/StreetsHolder.h"

namespace ulitsa {

void TDrawerObject::PrepareParams() { Params.Renderer = Renderer(); }

TdxRenderer* TDrawerObject::Renderer() const { return Host_.Window() ? Host_.Window()->Renderer() : nullptr; }

TStreetStructure* TDrawerObject::Street() const { return Host_.CurrentStreet(); }

double TMainPlanDrawer::ClampScale(double s, double fallback) {
  // std::clamp would pass a NaN through, as its comparisons all fail.
  if (!std::isfinite(s)) return fallback;
  return std::clamp(s, kMinScale, kMaxScale);
}

TXYZ TMainPlanDrawer::GetCenter() const {
  const TStreetStructure* s = Street();
  if (!s) return {};
  return {s->ViewDef.CX, s->ViewDef.CY, s->ViewDef.CZ};
}

void TMainPlanDrawer::SetCenter(const TXYZ& c) {
  TStreetStructure* s = Street();
  if (!s || !std::isfinite(c.X) || !std::isfinite(c.Y) || !std::isfinite(c.Z)) return;
  s->ViewDef.CX = static_cast<float>(c.X);
  s->ViewDef.CY = static_cast<float>(c.Y);
  s->ViewDef.CZ = static_cast<float>(c.Z);
}

double TMainPlanDrawer::GetScale() const {
  const TStreetStructure* s = Street();
  return s ? s->ViewDef.Scale : kUnsetScale;
}

void TMainPlanDrawer::SetScale(double v) {
  TStreetStructure* s = Street();
  if (!s) return;
  // The present scale is the fallback, so a non-finite value changes nothing.
  s->ViewDef.Scale = static_cast<float>(ClampScale(v, s->ViewDef.Scale));
}

double TMainPlanDrawer::GetAngle() const {
  const TStreetStructure* s = Street();
  return s ? s->ViewDef.Angle : 0;
}

void TMainPlanDrawer::SetAngle(double a) {
  TStreetStructure* s = Street();
  if (!s || !std::isfinite(a)) return;
  // Kept within one turn, so that a long run of turns does not wear the 32-bit angle down.
  a = std::remainder(a, 2 * M_PI);
  // std::remainder answers within half a turn either way: 270 degrees is stored as -90.
  s->ViewDef.Angle = static_cast<float>(a);
}

TPlanView TMainPlanDrawer::View() const { return TPlanView{GetCenter(), GetScale(), GetAngle()}; }

// The window's width spans 2 / scale metres: 800 pixels at scale 0.02 show 100 metres, so 8 pixels
// per metre.
double TMainPlanDrawer::PixelsPerMetre() const {
  const TdxRenderer* r = Renderer();
  return r ? r->Width() * GetScale() / 2 : 0;
}

void TMainPlanDrawer::ShiftByPixels(double dx, double dy) {
  const double ppm = PixelsPerMetre();
  // Also turns away 0, the answer without a renderer, before the division.
  if (!(ppm > 0)) return;
  const TXYZ v = RotateXY(TXYZ{dx / ppm, dy / ppm, 0}, -GetAngle());
  const TXYZ c = GetCenter();
  SetCenter({c.X + v.X, c.Y + v.Y, c.Z});
}

void TMainPlanDrawer::SetupView() {
  TdxRenderer* r = Renderer();
  TStreetStructure* s = Street();
  // PrepareParams divides by the scale, so Paint needs this done first.
  if (s && s->ViewDef.Scale == 0) s->ViewDef.Scale = static_cast<float>(kUnsetScale);
  if (r) SetupPlanView(*r, View());
}

void TMainPlanDrawer::PrepareParams() {
  TDrawerObject::PrepareParams();
  Params.Center = GetCenter();
  const TdxRenderer* r = Params.Renderer;
  // Half a square view's diagonal is 1.414 / scale, so 1.5 / scale reaches its corners: 75 metres
  // at 0.02.
  Params.ViewRadius = r ? std::max(r->PlanViewRadius(), 1.5 / GetScale()) : 1.5 / GetScale();
}

namespace {

// Whether a street's point box meets the screen (given by the plan points under its corners).
bool BoxOnScreen(TStreetStructure& s, const std::array<TXYZ, 4>& screen) {
  if (s.PointStore.Count() == 0) return false;
  TPointStructure::TBounds b = s.PointStore.GetBounds();
  // Widened a little, so that a street lying on one straight line still has a box with an area.
  constexpr double pad = 0.05;
  // Points along Y = 7 from X 0 to 10 give a box of 10.1 by 0.1 metres.
  b.MinX -= pad, b.MinY -= pad, b.MaxX += pad, b.MaxY += pad;
  const std::array<TXYZ, 4> box{TXYZ{b.MinX, b.MinY, 0}, TXYZ{b.MaxX, b.MinY, 0}, TXYZ{b.MaxX, b.MaxY, 0},
                                TXYZ{b.MinX, b.MaxY, 0}};
  // Screen and box are each split along the 0-2 diagonal; testing the triangle pairs also serves a
  // turned view, whose screen is not parallel to the box.
  const std::array<std::array<int, 3>, 2> tri{{{0, 1, 2}, {2, 3, 0}}};
  for (const auto& t : tri)
    for (const auto& u : tri)
      if (TriangleOverlapArea(screen[t[0]], screen[t[1]], screen[t[2]], box[u[0]], box[u[1]], box[u[2]]) > 0)
        return true;
  return false;
}

}  // namespace

void TMainPlanDrawer::DrawStreet(TStreetStructure& s, const TTagSet& tags) { s.Draw(Params, tags, DrawClass); }

void TMainPlanDrawer::Paint(const TTagSet& tags) {
  TdxRenderer* r = Renderer();
  if (!r) return;
  r->SetTint(OpaqueWhite);
  r->Clear(OpaqueWhite, true, true, true);
  SetupView();
  PrepareParams();
  TStreetStructure* current = Street();
  TStreetsHolderModule* holder = Host().Holder();
  if (AllStreets && holder) {
    r->SetTint(MakeColor(196, 196, 255, 196));
    const double w = r->Width(), h = r->Height();
    const std::array<TXYZ, 4> screen{r->ScreenToPlan(0, 0), r->ScreenToPlan(w, 0), r->ScreenToPlan(w, h),
                                     r->ScreenToPlan(0, h)};
    for (int i = 0; i < holder->Count(); ++i) {
      TStreetStructure& s = holder->StreetAt(i);
      // The current street is left for last, untinted and over the others.
      if (&s != current && BoxOnScreen(s, screen)) DrawStreet(s, tags);
    }
    r->SetTint(OpaqueWhite);
  }
  if (current) DrawStreet(*current, tags);
}

// The fitted view goes through the setters, so its scale is held within the limits and a
// non-finite part leaves the old one.
void TMainPlanDrawer::ShowAll() {
  TStreetStructure* s = Street();
  if (!s) return;
  const TPointStructure::TBounds b = s->PointStore.GetBounds();
  const TPlanView v = ShowAllView(b.MinX, b.MinY, b.MaxX, b.MaxY, s->PointStore.Count());
  SetCenter(v.Center);
  SetScale(v.Scale);
  SetAngle(v.Angle);
}

}  // namespace ulitsa
