/*
 * Routes mouse and key input to the active mouse mode, the shortcuts and the key handlers, and
 * runs the refreshes that bring modes, context modules and actions in line with the current state.
 * A Refresh asked for during an event or another refresh is only noted in RefreshPending_;
 * LeaveEvent runs the passes when the outermost event ends. Modules whose context is gone move
 * from Modules_ to Retired_ and are deleted there, after the passes. A host with a ContextOwner_
 * forwards module registration, updates and lookups to it, but keeps its own active mode and
 * handler lists.
 */
#include "plan/PlanHost.h"

#include <algorithm>

#include "model/StreetStructure.h"
#include "session/StreetsHolder.h"

namespace ulitsa {

namespace {

bool IsArrowKey(TKeyCode k) { return k == vk::Left || k == vk::Up || k == vk::Right || k == vk::Down; }

// Sets a flag for the life of a scope and clears it however the scope is left.
struct TFlagScope {
  explicit TFlagScope(bool& f) : Flag(f) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  bool& Flag;
};

}  // namespace

// ---- handler lists ----

template <class Fn>
void TPlanHost::THandlerList<Fn>::Remove(const void* owner) {
  // Entries are marked first, because erasing during a walk would shift the ones it indexes; the
  // end of the outermost walk then erases them.
  for (auto& e : Entries)
    if (e.Owner == owner) e.Removed = true;
  if (Walking == 0) std::erase_if(Entries, [](const THandler<Fn>& e) { return e.Removed; });
}

// Calls the handlers in list order until call answers true, which KeyDown uses to stop at the
// first taker; the update and draw walks answer false and so go on to the end.
template <class Fn>
template <class C>
bool TPlanHost::THandlerList<Fn>::Walk(C&& call) {
  struct TWalk {
    explicit TWalk(THandlerList& l) : List(l) { ++List.Walking; }
    ~TWalk() {
      if (--List.Walking == 0) std::erase_if(List.Entries, [](const THandler<Fn>& e) { return e.Removed; });
    }
    THandlerList& List;
  } walk(*this);
  const size_t n = Entries.size();
  for (size_t i = 0; i < n; ++i) {
    if (Entries[i].Removed) continue;
    // A copy: the handler may add entries and move the list.
    Fn f = Entries[i].Call;
    if (call(f)) return true;
  }
  return false;
}

// ---- life ----

TPlanHost::TPlanHost(IPlanWindow* window) : Window_(window) {}

TPlanHost::TPlanHost(IPlanWindow* window, TPlanHost& contextOwner)
    : Window_(window), ContextOwner_(&contextOwner.ContextOwner()) {}

TPlanHost::~TPlanHost() {
  // Set first, so that refreshes asked for by dying modules return at once.
  Destroying_ = true;
  Window_ = nullptr;
  while (!Modules_.empty()) {
    std::unique_ptr<TContextDataModule> m = std::move(Modules_.back().Module);
    Modules_.pop_back();
    m->Retire();
    m.reset();
  }
  while (!Retired_.empty()) Retired_.pop_back();
}

// ---- the street ----

TStreetStructure* TPlanHost::CurrentStreet() const { return Holder() ? &Holder()->CurrentStreet() : nullptr; }

TConnectedItems* TPlanHost::CurrentSelection() const {
  TStreetStructure* s = CurrentStreet();
  return s ? &s->Selection : nullptr;
}

TAbstractItem* TPlanHost::CurrentItem() const {
  TConnectedItems* sel = CurrentSelection();
  return sel && sel->Count() > 0 ? sel->Items(0) : nullptr;
}

TXYZ TPlanHost::ScreenToPlan(double x, double y) const {
  TdxRenderer* r = Window_ ? Window_->Renderer() : nullptr;
  return r ? r->ScreenToPlan(x, y) : TXYZ{x, y, 0};
}

double TPlanHost::PixelSize(double x, double y) const {
  TdxRenderer* r = Window_ ? Window_->Renderer() : nullptr;
  return r ? r->PixelSize(x, y) : 1;
}

// ---- refresh ----

void TPlanHost::Refresh() {
  if (Destroying_) return;
  if (Refreshing_ || EventDepth_ > 0) {
    RefreshPending_ = true;
    return;
  }
  RefreshNow();
}

// Unlike Refresh, this runs the passes even inside an event; within a running refresh it too
// becomes a pending request. Modules retired inside an event stay until that event settles.
void TPlanHost::RefreshNow() {
  if (Destroying_) return;
  if (Refreshing_) {
    RefreshPending_ = true;
    return;
  }
  RunRefreshPasses();
  if (EventDepth_ == 0 && RetiredCount() > 0) W().PostDeferredFlush();
}

bool TPlanHost::TakeRedrawRequest() {
  const bool r = RedrawRequested_;
  RedrawRequested_ = false;
  return r;
}

void TPlanHost::RunRefreshPasses() {
  if (Destroying_) return;
  // Cleared on an exception too; left set, it would turn later refreshes into requests that are
  // not served.
  TFlagScope refreshing(Refreshing_);
  int passes = 0;
  // A handler that asks for a refresh in each pass would loop forever, so at most
  // kMaxRefreshPasses run and a request left over is dropped.
  do {
    RefreshPending_ = false;
    RefreshPass();
  } while (RefreshPending_ && !Destroying_ && ++passes < kMaxRefreshPasses);
  RefreshPending_ = false;
}

// The order matters: modules can bring and take actions and modes, so the actions' states are
// updated after them, and the buttons are arranged after that.
void TPlanHost::RefreshPass() {
  RedrawRequested_ = true;
  // The first refresh makes the first street.
  if (TStreetsHolderModule* holder = Holder()) holder->CurrentStreet();
  if (HasMode_) {
    TMouseEvents* m = ActiveMode_.Get();
    // A null m means the mode was destroyed while active. Clearing quietly avoids SetMouseMode's
    // Refresh, which would ask for another pass.
    if (!m || m->Destroying() || !m->CheckContext()) ClearModeQuietly();
  }
  UpdateContextModules();
  // The mode of a module retired just now goes with it.
  if (HasMode_) {
    TMouseEvents* m = ActiveMode_.Get();
    if (!m || m->Destroying()) ClearModeQuietly();
  }
  Actions_.UpdateAllStates();
  W().ArrangeButtons(Actions_.ArrangeButtons());
  UpdateHandlers_.Walk([](const TUpdateProc& f) {
    if (f) f();
    return false;
  });
  W().AfterRefresh();
}

// ---- events ----

void TPlanHost::LeaveEvent(bool failing) {
  // Inside another event, or inside a refresh that a handler is running in: the outer one settles.
  if (EventDepth_ > 1 || Refreshing_) {
    --EventDepth_;
    return;
  }
  // The outermost event: still counted as inside, so that requests made now join the passes run here.
  const auto settle = [this] {
    // Deleting modules may ask for a refresh, and a refresh may retire more modules, so both
    // repeat, up to kMaxRefreshPasses rounds.
    for (int round = 0; round < kMaxRefreshPasses; ++round) {
      if (RefreshPending_) RunRefreshPasses();
      if (Retired_.empty()) break;
      std::vector<std::unique_ptr<TContextDataModule>> dead;
      dead.swap(Retired_);
      while (!dead.empty()) dead.pop_back();
      if (!RefreshPending_) break;
    }
    RefreshPending_ = false;
    // Modules of the shared context retired by this host's refresh go once the owner is out of its events.
    if (ContextOwner_ && !ContextOwner_->Retired_.empty() && !ContextOwner_->InEvent()) W().PostDeferredFlush();
  };
  if (failing) {
    try {
      settle();
    } catch (...) {
      // The event's own exception is the one to report.
    }
  } else {
    try {
      settle();
    } catch (...) {
      // A depth left above 0 would hold back later refreshes for good.
      EventDepth_ = 0;
      throw;
    }
  }
  EventDepth_ = 0;
}

// An empty event: its end deletes what is retired. Modules of a shared context sit in the owner's
// list, so the owner is flushed likewise.
void TPlanHost::FlushDeferred() {
  RunEvent([] {});
  if (ContextOwner_) ContextOwner_->FlushDeferred();
}

// ---- mouse modes ----

void TPlanHost::ClearModeQuietly() {
  ActiveMode_.Reset();
  HasMode_ = false;
  W().SetDrawBoxCursor(-1);
}

void TPlanHost::SetMouseMode(TMouseEvents* m) {
  if (m && m->Destroying()) m = nullptr;
  ActiveMode_ = m;
  HasMode_ = m != nullptr;
  // Back to the default first, so that a mode with Cursor -1 does not inherit the last mode's
  // cursor.
  W().SetDrawBoxCursor(-1);
  if (m) {
    // A press from an earlier activation must not let a release through now.
    m->ReleaseAll();
    if (m->BeforeSendEvents) m->BeforeSendEvents(*m);
    // BeforeSendEvents may have switched modes or destroyed m, so the weak reference is asked
    // before m is touched.
    if (ActiveMode_.Get() == m && m->Cursor != -1) W().SetDrawBoxCursor(m->Cursor);
    // The new mode learns at once where the pointer is.
    if (PointerInside_ && ActiveMode_.Get() == m) {
      TPlanMouseEvent e;
      e.X = PointerX_;
      e.Y = PointerY_;
      e.Shift = PointerShift_;
      m->MouseMove(WithPlan(e));
    }
  }
  Refresh();
}

void TPlanHost::LeaveWhenDestroyed(TMouseEvents& m) {
  m.OnDestroy = [this](TMouseEvents& self) {
    if (ActiveMode() == &self) SetMouseMode(nullptr);
  };
}

void TPlanHost::ReleaseMode(TMouseEvents& m) {
  m.OnDestroy = nullptr;
  if (ActiveMode() == &m) SetMouseMode(nullptr);
}

void TPlanHost::SetTemporaryModes(TMouseEvents* shiftMode, TMouseEvents* rotateMode) {
  ShiftMode_ = shiftMode;
  RotateMode_ = rotateMode;
}

// Goes back to the mode saved by KeyDown, or to none if that mode has died, is being destroyed or
// has lost its context while the key was held.
void TPlanHost::EndTemporaryMode() {
  TempModeOn_ = false;
  TMouseEvents* m = SavedMode_.Get();
  SavedMode_.Reset();
  if (m && (m->Destroying() || !m->CheckContext())) m = nullptr;
  SetMouseMode(m);
}

// ---- input ----

TPlanMouseEvent TPlanHost::WithPlan(TPlanMouseEvent e) const {
  e.Plan = ScreenToPlan(e.X, e.Y);
  return e;
}

void TPlanHost::NoteButtons(const TPlanMouseEvent& e) {
  PointerInside_ = true;
  PointerX_ = e.X;
  PointerY_ = e.Y;
  PointerShift_ = e.Shift;
}

void TPlanHost::SendMouse(const TPlanMouseEvent& e, void (TMouseEvents::*deliver)(const TPlanMouseEvent&)) {
  RunEvent([&] {
    // Noted before delivery, so that a mode made active by the handler gets its first move at this
    // pixel with these buttons.
    NoteButtons(e);
    TMouseEvents* m = ActiveMode_.Get();
    if (m && !m->Destroying()) (m->*deliver)(WithPlan(e));
  });
}

void TPlanHost::MouseDown(TPlanMouseEvent e) { SendMouse(e, &TMouseEvents::MouseDown); }
void TPlanHost::MouseMove(TPlanMouseEvent e) { SendMouse(e, &TMouseEvents::MouseMove); }
void TPlanHost::MouseUp(TPlanMouseEvent e) { SendMouse(e, &TMouseEvents::MouseUp); }

void TPlanHost::MouseLeave() { PointerInside_ = false; }

bool TPlanHost::KeyDown(const TKeyEvent& e) {
  bool taken = false;
  RunEvent([&] {
    TKeyEvent k = e;
    // With the Russian layout, a key typing 'й' can come with Key 0 and scan code 24, which gives
    // 'Q', so shortcuts work there too.
    k.Key = EffectiveKeyCode(e);
    // With a mouse button held the arrows nudge the pointer.
    if (IsArrowKey(k.Key) && (e.Shift.AnyButton() || PointerShift_.AnyButton())) {
      W().MovePointerBy(k.Key == vk::Left    ? -1
                        : k.Key == vk::Right ? 1
                                             : 0,
                        k.Key == vk::Up     ? -1
                        : k.Key == vk::Down ? 1
                                            : 0);
      taken = true;
      return;
    }
    // Q and W held: the temporary modes. Repeats of the held key change nothing.
    if ((k.Key == 'Q' || k.Key == 'W') && !e.Shift.Ctrl && !e.Shift.Alt) {
      TMouseEvents* target = (k.Key == 'Q' ? ShiftMode_ : RotateMode_).Get();
      if (target && !target->Destroying()) {
        // With a temporary mode on, the other key is taken but changes nothing; otherwise
        // SavedMode_ would be overwritten with the temporary mode.
        if (!TempModeOn_ && !e.AutoRepeat) {
          SavedMode_ = ActiveMode_.Get();
          TempModeOn_ = true;
          SetMouseMode(target);
        }
        taken = true;
        return;
      }
    }
    // The active mode's own keys come before the shortcuts.
    if (TMouseEvents* m = ActiveMode_.Get(); m && !m->Destroying() && m->KeyDown(k)) {
      taken = true;
      return;
    }
    if (k.Key != 0) {
      if (TFloatingAction* a = Actions_.FindByShortCut(ShortCut(k.Key, e.Shift), false, true)) {
        a->Button().Click();
        taken = true;
        return;
      }
    }
    taken = KeyHandlers_.Walk([&](const TKeyHandler& f) { return f && f(k); });
  });
  return taken;
}

bool TPlanHost::KeyUp(const TKeyEvent& e) {
  if (e.AutoRepeat || !TempModeOn_) return false;
  const TKeyCode key = EffectiveKeyCode(e);
  if (key != 'Q' && key != 'W') return false;
  RunEvent([&] { EndTemporaryMode(); });
  return true;
}

// The key's release may go to another window, so the temporary mode ends here rather than stay on.
void TPlanHost::FocusLost() {
  RunEvent([&] {
    if (TempModeOn_) EndTemporaryMode();
  });
}

// ---- handlers ----

void TPlanHost::AddUpdateHandler(const void* owner, TUpdateProc f) { UpdateHandlers_.Add(owner, std::move(f)); }
void TPlanHost::RemoveUpdateHandlers(const void* owner) { UpdateHandlers_.Remove(owner); }
void TPlanHost::AddKeyHandler(const void* owner, TKeyHandler f) { KeyHandlers_.Add(owner, std::move(f)); }
void TPlanHost::RemoveKeyHandlers(const void* owner) { KeyHandlers_.Remove(owner); }
void TPlanHost::AddDrawProc(const void* owner, TDxStandartProc f) { DrawProcs_.Add(owner, std::move(f)); }
void TPlanHost::RemoveDrawProcs(const void* owner) { DrawProcs_.Remove(owner); }

void TPlanHost::CallDrawProcs(const TDxDrawParams& params) {
  DrawProcs_.Walk([&](const TDxStandartProc& f) {
    if (f) f(params);
    return false;
  });
}

void TPlanHost::RemoveHandlers(const void* owner) {
  RemoveUpdateHandlers(owner);
  RemoveKeyHandlers(owner);
  RemoveDrawProcs(owner);
}

// ---- context modules ----

void TPlanHost::Retire(size_t i) {
  std::unique_ptr<TContextDataModule> m = std::move(Modules_[i].Module);
  Modules_.erase(Modules_.begin() + static_cast<std::ptrdiff_t>(i));
  m->Retire();
  // The module lives on until the event settles, so its handlers go now or they would still be
  // called.
  RemoveHandlers(m.get());
  Retired_.push_back(std::move(m));
}

void TPlanHost::RegisterContextModule(TContextModuleClass c) {
  if (ContextOwner_) return ContextOwner_->RegisterContextModule(std::move(c));
  // A class of the same name is replaced in place and keeps its turn in the creation order. A live
  // module keeps the test it was made with.
  auto it =
      std::find_if(Classes_.begin(), Classes_.end(), [&](const TContextModuleClass& k) { return k.Name == c.Name; });
  if (it != Classes_.end())
    *it = std::move(c);
  else
    Classes_.push_back(std::move(c));
}

void TPlanHost::UnregisterContextModule(const std::string& name) {
  if (ContextOwner_) return ContextOwner_->UnregisterContextModule(name);
  std::erase_if(Classes_, [&](const TContextModuleClass& k) { return k.Name == name; });
}

void TPlanHost::UpdateContextModules() {
  if (ContextOwner_) return ContextOwner_->UpdateContextModules();
  // Retire erases entry i, so going down keeps the indexes still to visit valid.
  for (size_t i = Modules_.size(); i-- > 0;) {
    if (i >= Modules_.size()) continue;
    const auto test = Modules_[i].IsContextActive;
    if (!test || !test(*this)) Retire(i);
  }
  // A copy: a module's constructor may register classes.
  const std::vector<TContextModuleClass> classes = Classes_;
  for (const TContextModuleClass& c : classes) {
    // FindModule keeps one live module per class name; a Create that answers null is tried again
    // at the next refresh.
    if (!c.IsContextActive || !c.Create || FindModule(c.Name) || !c.IsContextActive(*this)) continue;
    std::unique_ptr<TContextDataModule> m = c.Create(*this);
    if (!m) continue;
    m->ClassName_ = c.Name;
    Modules_.push_back({std::move(m), c.IsContextActive});
  }
}

std::vector<TContextDataModule*> TPlanHost::LiveModules() const {
  if (ContextOwner_) return ContextOwner_->LiveModules();
  std::vector<TContextDataModule*> out;
  for (const TLiveModule& m : Modules_) out.push_back(m.Module.get());
  return out;
}

// Retired modules are not found, so a class can be created anew while its old module awaits
// deletion.
TContextDataModule* TPlanHost::FindModule(const std::string& className) const {
  if (ContextOwner_) return ContextOwner_->FindModule(className);
  for (const TLiveModule& m : Modules_)
    if (m.Module->ClassName() == className) return m.Module.get();
  return nullptr;
}

}  // namespace ulitsa
