#pragma once
// Mouse modes, listed by their host: at most one mode receives the drawing box's mouse events at a time (the host's
// active mode). Each mouse button has its own pressed state, so a mode is given a button's release only after it was
// given that button's press.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "plan/PlanComponent.h"
#include "plan/PlanEvents.h"

namespace ulitsa {

class TMouseEvents : public TPlanComponent {
 public:
  using TMouseHandler = std::function<void(TMouseEvents&, const TPlanMouseEvent&)>;
  using TNotify = std::function<void(TMouseEvents&)>;
  // Answers true when it took the key.
  using TKeyHandler = std::function<bool(TMouseEvents&, const TKeyEvent&)>;

  // owner: not null; the mode joins the owner's host.
  explicit TMouseEvents(TComponentOwner* owner, std::string description = {}, int cursor = -1);
  // A mode of no owner on the host.
  explicit TMouseEvents(TPlanHost& host, std::string description = {}, int cursor = -1);
  // OnDestroy first, so that the owner can take the mode off the host.
  ~TMouseEvents() override;

  TMouseHandler OnMouseDown, OnMouseMove, OnMouseUp;
  // Cursor number of the drawing box while the mode is active; -1: the default cursor.
  int Cursor = -1;
  std::string Description;
  TNotify OnDestroy;
  // Called when the host makes the mode active, before it sends the first event.
  TNotify BeforeSendEvents;
  // The mode's context: false takes it off the host at the next refresh. Unassigned: always true.
  std::function<bool(TMouseEvents&)> OnCheckContext;
  // Keys while the mode is active, before the floating actions' shortcuts and the host's key handlers (a
  // picking mode's Esc ends the mode rather than reaching the item control's Esc). The event's Key is the
  // effective key (by position when needed).
  TKeyHandler OnKeyDown;

  // The button becomes pressed, then OnMouseDown.
  void MouseDown(const TPlanMouseEvent& e);
  void MouseMove(const TPlanMouseEvent& e);
  // Only when the button is pressed in this mode: it is released, then OnMouseUp.
  void MouseUp(const TPlanMouseEvent& e);
  // OnKeyDown's answer; false when it is unassigned.
  bool KeyDown(const TKeyEvent& e);
  bool CheckContext();

  bool Pressed(TMouseButton b) const { return Pressed_[static_cast<size_t>(b)]; }
  // Forgets every press (the host does so when it makes the mode active).
  void ReleaseAll() { Pressed_ = {}; }

 private:
  std::array<bool, 3> Pressed_{};
};

}  // namespace ulitsa
