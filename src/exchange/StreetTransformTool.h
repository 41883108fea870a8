#pragma once
// The interactive coordinate transform: two reference points placed on the plan (DefineRefPointsMode) and
// their targets dragged (MovRefPointsMode) while the whole street is drawn as it would be after the
// transform; the markers of the points drawn over the plan. Ending the tool (its destruction) puts the
// street's drawing back as it is.
#include "exchange/StreetTransform.h"
#include "plan/MouseEvents.h"
#include "plan/PlanComponent.h"

namespace ulitsa {

class TStreetStructure;
struct TDxDrawParams;

class TStreetTransformTool : public TComponentOwner {
 public:
  // Clears the current street's selection and draws the markers while it lives.
  explicit TStreetTransformTool(TPlanHost& host);
  ~TStreetTransformTool() override;

  TStreetTransform Transform;
  int Active = -1;  // the active reference point, -1 for none

  // Press with the right button: the point whose source is nearest becomes active; with the left, its
  // source (and target) follows the pointer.
  TMouseEvents DefineRefPointsMode;
  // Press with the right button: the point whose target is nearest becomes active; the left drags its
  // target, the street previewed transformed.
  TMouseEvents MovRefPointsMode;

  // The points as typed in; the street previewed transformed.
  void SetTransform(const TStreetTransform& t);
  // "Ok": the transform applied to the street as one undo step (refused for equal source points); the
  // preview ends.
  void Apply();
  // The markers: each defined point at its target (the active one red), the segment between them.
  void Draw(const TDxDrawParams& params);

 private:
  TStreetStructure* Street() const;
  void Preview();
  void SetActiveFromSources(const TXYZ& p);
  void SetActiveFromTargets(const TXYZ& p);
};

}  // namespace ulitsa
