#include "plan/FloatingAction.h"

#include <algorithm>

#include "base/Text.h"

namespace ulitsa {

namespace {

struct TActionRegistry {
  TRegistryList<TFloatingAction> List;
  std::vector<TFloatingCategory> Categories;
  // Advances at every UpdateAllStates; an action stamped with another value has a stale state.
  uint64_t Epoch = 1;
};

TActionRegistry& Registry() {
  static TActionRegistry r;
  return r;
}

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
    : TPlanComponent(owner), Hint(std::move(hint)), Category_(std::move(category)), Button_(*this) {
  TActionRegistry& r = Registry();
  r.List.Add(this);
  auto it = std::find_if(r.Categories.begin(), r.Categories.end(),
                         [&](const TFloatingCategory& c) { return SameText(c.Name, Category_); });
  if (it == r.Categories.end()) {
    r.Categories.push_back({Category_, {}});
    it = std::prev(r.Categories.end());
  }
  it->Actions.push_back(this);
}

TFloatingAction::~TFloatingAction() {
  TActionRegistry& r = Registry();
  r.List.Remove(this);
  for (auto it = r.Categories.begin(); it != r.Categories.end(); ++it) {
    auto& list = it->Actions;
    if (std::find(list.begin(), list.end(), this) == list.end()) continue;
    std::erase(list, this);
    if (list.empty()) r.Categories.erase(it);
    break;
  }
}

TButtonSize TFloatingAction::ButtonSize() const {
  if (!Images) return {};
  return {Images->Width + 4, Images->Height + 4};
}

void TFloatingAction::UpdateState() {
  Fire(OnUpdateState, *this);
  UpdatedAt_ = Registry().Epoch;
}

bool TFloatingAction::StateCurrent() const { return !OnUpdateState || UpdatedAt_ == Registry().Epoch; }

std::vector<TFloatingAction*> TFloatingAction::All() { return Registry().List.Members(); }

std::vector<TFloatingCategory> TFloatingAction::Categories() { return Registry().Categories; }

void TFloatingAction::UpdateAllStates() {
  TActionRegistry& r = Registry();
  ++r.Epoch;
  r.List.ForEach([](TFloatingAction& a) {
    if (!a.Destroying()) a.UpdateState();
  });
}

TFloatingAction* TFloatingAction::FindByShortCut(TShortCut shortCut, bool anyEnabled, bool anyVisible) {
  if (shortCut == 0) return nullptr;
  TFloatingAction* found = nullptr;
  Registry().List.ForEach([&](TFloatingAction& a) {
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
TButtonArrangement TFloatingAction::ArrangeButtons() {
  TButtonArrangement out;
  int y = 0;
  for (const TFloatingCategory& c : Registry().Categories) {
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
