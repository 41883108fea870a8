/*
 * Lets the user place two reference points with the mouse, drag their targets and watch the street
 * under the resulting transform. The handlers of both modes write Transform and Active; Preview
 * turns Transform into the street's drawing matrix, and Draw shows the markers. Until Apply runs,
 * only that matrix changes and the street's points stay put. The matrix belongs to the street and
 * not to the tool, so both Apply and the destructor reset it.
 */
#include "exchange/StreetTransformTool.h"

#include <cmath>
#include <limits>

#include "model/ConnectedItems.h"
#include "model/StreetStructure.h"
#include "plan/PlanHost.h"
#include "render/OverlayMarkers.h"

namespace ulitsa {

namespace {
// Measured in plan, heights ignored. An undefined point is infinitely far away, so it never wins
// against a defined one.
double DistanceOr(const TRefPoint& r, const TXYZ& of, const TXYZ& p) {
  return r.Defined ? std::hypot(of.X - p.X, of.Y - p.Y) : std::numeric_limits<double>::infinity();
}
}  // namespace

TStreetTransformTool::TStreetTransformTool(TPlanHost& host)
    : TComponentOwner(host), DefineRefPointsMode(this, "Установка точек привязки"),
      MovRefPointsMode(this, "Перемещение точек привязки") {
  host.LeaveWhenDestroyed(DefineRefPointsMode);
  host.LeaveWhenDestroyed(MovRefPointsMode);
  if (TStreetStructure* s = Street()) s->Selection.Clear();

  // With both points already defined none is active, and a left drag does nothing until a right
  // press picks one. Setting each target back to its source drops earlier targets, so the preview
  // returns to the untransformed street.
  DefineRefPointsMode.BeforeSendEvents = [this](TMouseEvents&) {
    Active = Transform.Defined() ? -1 : 0;
    for (TRefPoint& r : Transform.Points) r.To = r.From;
    Preview();
  };
  DefineRefPointsMode.OnMouseDown = [this](TMouseEvents& m, const TPlanMouseEvent& e) {
    if (e.Shift.Only(TMouseButton::Right)) SetActiveFromSources(e.Plan);
    // With exactly one point defined the press goes to the other one, whatever the right button
    // has just picked. So the first left press places point 0 and the second places point 1, which
    // then stays active.
    if (Transform.Points[0].Defined != Transform.Points[1].Defined) Active = Transform.Points[0].Defined ? 1 : 0;
    Host().Refresh();
    // The press counts as a first move, so a click without a drag still places the point.
    if (e.Shift.Only(TMouseButton::Left)) m.OnMouseMove(m, e);
  };
  DefineRefPointsMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!e.Shift.Only(TMouseButton::Left) || Active < 0) return;
    TRefPoint& r = Transform.Points[Active];
    r.From = r.To = {e.Plan.X, e.Plan.Y, 0};
    r.Defined = true;
    Host().Refresh();
  };

  MovRefPointsMode.BeforeSendEvents = [this](TMouseEvents&) {
    // No target moves until a right press has picked one.
    Active = -1;
    Host().Refresh();
  };
  MovRefPointsMode.OnMouseDown = [this](TMouseEvents& m, const TPlanMouseEvent& e) {
    if (e.Shift.Only(TMouseButton::Right)) SetActiveFromTargets(e.Plan);
    Host().Refresh();
    if (e.Shift.Only(TMouseButton::Left)) m.OnMouseMove(m, e);
  };
  MovRefPointsMode.OnMouseMove = [this](TMouseEvents&, const TPlanMouseEvent& e) {
    if (!e.Shift.Only(TMouseButton::Left) || Active < 0) return;
    Transform.Points[Active].To = {e.Plan.X, e.Plan.Y, 0};
    Preview();
  };

  host.AddDrawProc(this, [this](const TDxDrawParams& p) { Draw(p); });
}

TStreetTransformTool::~TStreetTransformTool() {
  Host().RemoveDrawProcs(this);
  if (TStreetStructure* s = Street()) s->Matrix.LoadIdentity();
  Host().Refresh();
}

TStreetStructure* TStreetTransformTool::Street() const { return Host().CurrentStreet(); }

// A tie goes to point 0, also when neither point is defined.
void TStreetTransformTool::SetActiveFromSources(const TXYZ& p) {
  const double d0 = DistanceOr(Transform.Points[0], Transform.Points[0].From, p);
  const double d1 = DistanceOr(Transform.Points[1], Transform.Points[1].From, p);
  Active = d1 < d0 ? 1 : 0;
}

// Unlike the choice by source, a tie picks none. This covers two undefined points, both at
// infinity, so an undefined point never becomes active here.
void TStreetTransformTool::SetActiveFromTargets(const TXYZ& p) {
  const double d0 = DistanceOr(Transform.Points[0], Transform.Points[0].To, p);
  const double d1 = DistanceOr(Transform.Points[1], Transform.Points[1].To, p);
  Active = d1 < d0 ? 1 : d0 < d1 ? 0 : -1;
}

void TStreetTransformTool::Preview() {
  if (TStreetStructure* s = Street()) {
    // Two equal sources give no transform: the street is drawn as it is.
    s->Matrix.SetMatrix(Transform.Matrix().value_or(IdentityMatrix()));
  }
  Host().Refresh();
}

void TStreetTransformTool::SetTransform(const TStreetTransform& t) {
  Transform = t;
  Preview();
}

void TStreetTransformTool::Apply() {
  TStreetStructure* s = Street();
  if (!s) return;
  // The preview matrix goes first: the points themselves are about to move, and with it left in
  // place the street would be drawn transformed twice.
  s->Matrix.LoadIdentity();
  ApplyStreetTransform(*s, Transform);
  Host().Refresh();
}

void TStreetTransformTool::Draw(const TDxDrawParams& params) {
  if (!params.Renderer) return;
  TdxRenderer& r = *params.Renderer;
  r.PushAll();
  SetPixelProjection(params);
  for (int i = 0; i < 2; ++i) {
    const TRefPoint& p = Transform.Points[i];
    if (!p.Defined) continue;
    SetMarkerColor(i == Active ? MakeColor(255, 0, 0, 255) : MakeColor(5, 5, 5, 255));
    DrawSquare(params, p.To, true, 2);
    DrawSquare(params, p.To, false, 5);
  }
  if (Transform.Defined()) {
    SetMarkerColor(MakeColor(196, 5, 5, 255));
    DrawThickSegment(params, Transform.Points[0].To, Transform.Points[1].To, 1);
  }
  r.PopAll();
}

}  // namespace ulitsa
