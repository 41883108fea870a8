#pragma once
// Drawers paint the drawing box: the plan drawer shows the current street (and, when asked, the other open
// streets) through the view kept in each street, so that every street keeps its own view.
//
// The view is the street's ViewDef: a centre in street metres, a scale in normalised device units per metre
// (the half-width of the view is 1 / scale metres) and an angle by which the plan is shown turned
// counter-clockwise. The scale stays within [kMinScale, kMaxScale]; non-finite values are refused.
#include <cstdint>

#include "model/TagSet.h"
#include "render/PlanView.h"
#include "render/PrimBatch.h"

namespace ulitsa {

class TPlanHost;
class TStreetStructure;

// Drawing classes of the batches: ordinary drawing and technical details.
inline constexpr uint32_t kDrawOrdinary = 1, kDrawTechnical = 2;

class TDrawerObject {
 public:
  explicit TDrawerObject(TPlanHost& host) : Host_(host) {}
  virtual ~TDrawerObject() = default;
  TDrawerObject(const TDrawerObject&) = delete;
  TDrawerObject& operator=(const TDrawerObject&) = delete;

  // Bit 0 ordinary, bit 1 technical detail.
  uint32_t DrawClass = kDrawOrdinary | kDrawTechnical;
  TDxDrawParams Params;

  // Base: the draw parameters get the window's renderer.
  virtual void PrepareParams();
  // Draws the frame for the visible kinds; the base draws nothing.
  virtual void Paint(const TTagSet& /*tags*/) {}
  // The frame is shown: the drawing box presents what was drawn when its paint ends, so nothing is left
  // to do here; kept as the hook where a drawer finishes its frame.
  void Present() {}

  TdxRenderer* Renderer() const;
  TStreetStructure* Street() const;
  TPlanHost& Host() const { return Host_; }

 private:
  TPlanHost& Host_;
};

class TMainPlanDrawer : public TDrawerObject {
 public:
  static constexpr double kMinScale = 1e-7;  // a view 20 000 km wide
  static constexpr double kMaxScale = 1e3;   // a view 2 mm wide
  static constexpr double kUnsetScale = 0.02;

  using TDrawerObject::TDrawerObject;

  // Also draw the other open streets (tinted).
  bool AllStreets = false;

  // The current street's view (without a street: the origin at the unset scale).
  TXYZ GetCenter() const;
  void SetCenter(const TXYZ& c);
  double GetScale() const;
  void SetScale(double s);
  double GetAngle() const;
  void SetAngle(double a);
  TPlanView View() const;

  // Renderer width x scale / 2 (0 without a renderer).
  double PixelsPerMetre() const;
  // Moves the centre by pixels of the screen, turned with the view; positive dy moves it up the screen.
  void ShiftByPixels(double dx, double dy);
  // The renderer's matrices for the current street's view. A street whose scale is 0 gets 0.02.
  void SetupView();
  // Base, then the view centre and a view radius covering the whole window.
  void PrepareParams() override;
  void Paint(const TTagSet& tags) override;
  // One street under the draw parameters: its batches and overlays, and the contours of kinds that have no
  // batches yet.
  void DrawStreet(TStreetStructure& s, const TTagSet& tags);
  // Fits the current street's points: see ShowAllView.
  void ShowAll();

  // s within [kMinScale, kMaxScale]; a non-finite s gives `fallback`.
  static double ClampScale(double s, double fallback);
};

}  // namespace ulitsa
