#include "plan/MouseEvents.h"

namespace ulitsa {

namespace {
TRegistryList<TMouseEvents>& Modes() {
  static TRegistryList<TMouseEvents> list;
  return list;
}
}  // namespace

TMouseEvents::TMouseEvents(TComponentOwner* owner, std::string description, int cursor)
    : TPlanComponent(owner), Cursor(cursor), Description(std::move(description)) {
  Modes().Add(this);
}

TMouseEvents::~TMouseEvents() {
  if (OnDestroy) OnDestroy(*this);
  Modes().Remove(this);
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
  if (!pressed) return;
  pressed = false;
  if (OnMouseUp) OnMouseUp(*this, e);
}

bool TMouseEvents::CheckContext() { return OnCheckContext ? OnCheckContext(*this) : true; }

std::vector<TMouseEvents*> TMouseEvents::All() { return Modes().Members(); }

}  // namespace ulitsa
