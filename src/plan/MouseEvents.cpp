/*
 * Passes mouse and key events to the handlers set on a mode, and keeps the mode in its host's list
 * from construction to destruction.
 */
#include "plan/MouseEvents.h"

#include "plan/PlanHost.h"

namespace ulitsa {

TMouseEvents::TMouseEvents(TComponentOwner* owner, std::string description, int cursor)
    : TPlanComponent(*owner), Cursor(cursor), Description(std::move(description)) {
  Host().ModeList().Add(this);
}

TMouseEvents::TMouseEvents(TPlanHost& host, std::string description, int cursor)
    : TPlanComponent(host), Cursor(cursor), Description(std::move(description)) {
  Host().ModeList().Add(this);
}

TMouseEvents::~TMouseEvents() {
  // The mode is still listed and its weak references still answer here, so OnDestroy can compare
  // it with the active mode.
  if (OnDestroy) OnDestroy(*this);
  Host().ModeList().Remove(this);
}

void TMouseEvents::MouseDown(const TPlanMouseEvent& e) {
  Pressed_[static_cast<size_t>(e.Button)] = true;
  if (OnMouseDown) OnMouseDown(*this, e);
}

void TMouseEvents::MouseMove(const TPlanMouseEvent& e) {
  if (OnMouseMove) OnMouseMove(*this, e);
}

void TMouseEvents::MouseUp(const TPlanMouseEvent& e) {
  bool& pressed = Pressed_[static_cast<size_t>(e.Button)];
  // A press that went to another mode leaves no release to handle here.
  if (!pressed) return;
  pressed = false;
  if (OnMouseUp) OnMouseUp(*this, e);
}

bool TMouseEvents::KeyDown(const TKeyEvent& e) { return OnKeyDown && OnKeyDown(*this, e); }

bool TMouseEvents::CheckContext() { return OnCheckContext ? OnCheckContext(*this) : true; }

}  // namespace ulitsa
