#include "plan/FloatingAction.h"

#include <algorithm>

#include "base/Text.h"
#include "plan/PlanHost.h"

namespace ulitsa {

namespace {

void Fire(const TFloatingAction::TActionEvent& f, TFloatingAction& a) {
  if (f) f(a);
}
void Fire(const TFloatingAction::TActionMouseEvent& f, TFloatingAction& a, const TPlanMouseEvent& e) {
  if (f) f(a, e);
}

}  // namespace

// ---- button ----

void TFloatingButton::SetPressed(bool b) {
  Pressed_ = b;
  Changed();
}

void TFloatingButton::Click() {
  if (!Action_.Enabled) return;
  Pressed_ = Action_.Toggle ? !Pressed_ : false;
  Changed();
  Fire(Action_.BeforeExecute, Action_);
  Fire(Action_.OnExecute, Action_);
  Fire(Action_.AfterExecute, Action_);
}

void TFloatingButton::MouseDown(const TPlanMouseEvent& e) {
  if (!Action_.Enabled) return;
  if (!Action_.Toggle) Pressed_ = true;
  Changed();
  Fire(Action_.OnMouseDown, Action_, e);
}

void TFloatingButton::MouseMove(const TPlanMouseEvent& e) { Fire(Action_.OnMouseMove, Action_, e); }

void TFloatingButton::MouseUp(const TPlanMouseEvent& e) {
  if (!Action_.Toggle) Pressed_ = false;
  Changed();
  Fire(Action_.OnMouseUp, Action_, e);
}

void TFloatingButton::MouseEnter() {
  Hot_ = Action_.Enabled;
  Changed();
}

void TFloatingButton::MouseLeave() {
  Hot_ = false;
  if (!Action_.Toggle) Pressed_ = false;
  Changed();
}

// ---- action ----

TFloatingAction::TFloatingAction(TComponentOwner* owner, std::string category, std::string hint)
    : TPlanComponent(*owner), Hint(std::move(hint)), Category_(std::move(category)), Button_(*this) {
  Join();
}

TFloatingAction::TFloatingAction(TPlanHost& host, std::string category, std::string hint)
    : TPlanComponent(host), Hint(std::move(hint)), Category_(std::move(category)), Button_(*this) {
  Join();
}

void TFloatingAction::Join() { Host().Actions().Add(this); }

TFloatingAction::~TFloatingAction() { Host().Actions().Remove(this); }

// ---- the host's list ----

void TFloatingActionList::Add(TFloatingAction* a) {
  List_.Add(a);
  auto it = std::find_if(Categories_.begin(), Categories_.end(),
                         [&](const TFloatingCategory& c) { return SameText(c.Name, a->Category()); });
  if (it == Categories_.end()) {
    Categories_.push_back({a->Category(), {}});
    it = std::prev(Categories_.end());
  }
  it->Actions.push_back(a);
}

void TFloatingActionList::Remove(TFloatingAction* a) {
  List_.Remove(a);
  for (auto it = Categories_.begin(); it != Categories_.end(); ++it) {
    auto& list = it->Actions;
    if (std::find(list.begin(), list.end(), a) == list.end()) continue;
    std::erase(list, a);
    if (list.empty()) Categories_.erase(it);
    break;
  }
}

TButtonSize TFloatingAction::ButtonSize() const {
  if (!Images) return {};
  return {Images->Width + 4, Images->Height + 4};
}

void TFloatingAction::UpdateState() {
  Fire(OnUpdateState, *this);
  UpdatedAt_ = Host().Actions().Epoch_;
}

bool TFloatingAction::StateCurrent() const { return !OnUpdateState || UpdatedAt_ == Host().Actions().Epoch_; }

void TFloatingActionList::UpdateAllStates() {
  ++Epoch_;
  List_.ForEach([](TFloatingAction& a) {
    if (!a.Destroying()) a.UpdateState();
  });
}

TFloatingAction* TFloatingActionList::FindByShortCut(TShortCut shortCut, bool anyEnabled, bool anyVisible) {
  if (shortCut == 0) return nullptr;
  TFloatingAction* found = nullptr;
  List_.ForEach([&](TFloatingAction& a) {
    if (found || a.Destroying() || a.ShortCut != shortCut) return;
    if (!a.StateCurrent()) a.UpdateState();
    if ((anyEnabled || a.Enabled) && (anyVisible || a.Visible) && !a.Destroying()) found = &a;
  });
  return found;
}

// y := 0; for each category in table order the visible actions stand in one row from x = 0, each button
// as wide and high as its ButtonSize; the row is as high as its highest button and the next row starts
// below it. The panel is as wide as the widest row and as high as all rows. Hidden actions and actions being
// destroyed take no place.
TButtonArrangement TFloatingActionList::ArrangeButtons() const {
  TButtonArrangement out;
  int y = 0;
  for (const TFloatingCategory& c : Categories_) {
    int x = 0, rowHeight = 0;
    for (TFloatingAction* a : c.Actions) {
      if (!a->Visible || a->Destroying()) continue;
      const TButtonSize s = a->ButtonSize();
      out.Buttons.push_back({a, x, y, s.Width, s.Height});
      x += s.Width;
      rowHeight = std::max(rowHeight, s.Height);
    }
    out.Width = std::max(out.Width, x);
    y += rowHeight;
  }
  out.Height = y;
  return out;
}

}  // namespace ulitsa
