#pragma once
// The host of the interaction components: the main window's part of the protocol between the drawing box,
// the keyboard, the floating actions, the mouse modes, the info cells and the context modules. The window
// hands it its input as plain events and implements IPlanWindow for what must be shown; tests drive it the
// same way without a display.
//
// The host keeps the lists of its view: the floating actions, mouse modes, info cells and context modules
// made on it, and the context module classes registered with it. Two hosts in one process keep separate
// lists. A host outlives everything made on it.
//
// Sharing. A second view of the same street (the video view) has a host of its own made on the first: its
// actions, mouse modes, info cells, handlers and active mode are its own, while the street holder, the item
// control and the context modules (their classes and their live modules) are the first host's. The first
// host outlives the second.
//
// Events. Every input goes through RunEvent (the event entry points use it themselves; the window wraps its
// own menu commands in it). A Refresh requested inside an event is coalesced: it runs once when the
// outermost event returns, and context modules retired by it are deleted after that, so a module may be freed
// by a refresh that its own handler caused. A refresh is never re-entered: a request made during one runs as
// one more pass after it.
//
// Refresh: a redraw is requested; an active mode whose context fails is taken off; context modules follow
// their context tests; every floating action's update hook runs; the buttons are arranged; every update
// handler runs in registration order; the window brings its own controls up to date. The info grid is not
// part of it: the window rebuilds it after each frame it draws (InfoCells().Collect()).
//
// Keys: with a mouse button held the arrow keys move the pointer by a pixel; holding Q or W switches to the
// temporary shift or rotate mode and releasing it restores the mode before (held weakly, its context tested
// again; losing the focus ends the temporary mode too); any other key goes to the active mode's own key
// handler, else clicks the first enabled floating action with its shortcut, else goes to the key handlers
// in registration order. A key is consumed by the
// first of these that takes it. Letters match by key position when the character has no code of ours
// (the Russian layout).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/ContextModule.h"
#include "plan/FloatingAction.h"
#include "plan/InfoStringAction.h"
#include "plan/MouseEvents.h"
#include "plan/PlanEvents.h"
#include "render/Renderer.h"

namespace ulitsa {

class TItemsControlModule;
class TStreetsHolderModule;
class TStreetStructure;

// What the host needs of the window. Every operation has a default that does nothing.
class IPlanWindow {
 public:
  virtual ~IPlanWindow() = default;
  // The renderer of the drawing box (its matrices are those of the frame on screen); nullptr when none.
  virtual TdxRenderer* Renderer() { return nullptr; }
  // The drawing box's cursor: a cursor number of the cursors module, -1 the default cursor.
  virtual void SetDrawBoxCursor(int /*cursor*/) {}
  // Moves the mouse pointer by whole pixels.
  virtual void MovePointerBy(int /*dx*/, int /*dy*/) {}
  // Places the floating buttons on the action panel and sizes the panel; buttons not listed are hidden.
  virtual void ArrangeButtons(const TButtonArrangement& /*arrangement*/) {}
  // The last step of a refresh: the window's own controls (street tabs, save actions).
  virtual void AfterRefresh() {}
  // A refresh ran outside any event and retired modules: call FlushDeferred once control is back in the
  // event loop.
  virtual void PostDeferredFlush() {}
};

class TPlanHost {
 public:
  // At most this many refresh passes follow one another; requests beyond them are dropped.
  static constexpr int kMaxRefreshPasses = 8;

  explicit TPlanHost(IPlanWindow* window = nullptr);
  // A host that shares the street, the item control and the context modules of `contextOwner`.
  TPlanHost(IPlanWindow* window, TPlanHost& contextOwner);
  // Frees every context module (the handlers they registered go with them).
  ~TPlanHost();
  TPlanHost(const TPlanHost&) = delete;
  TPlanHost& operator=(const TPlanHost&) = delete;

  IPlanWindow* Window() const { return Window_; }

  // ---- the lists of the components made on this host ----
  TFloatingActionList& Actions() { return Actions_; }
  const TFloatingActionList& Actions() const { return Actions_; }
  TInfoCellList& InfoCells() { return InfoCells_; }
  const TInfoCellList& InfoCells() const { return InfoCells_; }
  // The mouse modes in creation order.
  std::vector<TMouseEvents*> MouseModes() const { return Modes_.Members(); }
  TRegistryList<TMouseEvents>& ModeList() { return Modes_; }
  // Every context module made on this host (retired ones included until they are deleted), in creation
  // order.
  std::vector<TContextDataModule*> ContextModuleInstances() const { return ContextInstances_.Members(); }
  TRegistryList<TContextDataModule>& ContextModuleList() { return ContextInstances_; }
  void SetWindow(IPlanWindow* window) { Window_ = window; }
  // The host whose street, item control and context modules this one uses: itself unless made on another.
  TPlanHost& ContextOwner() { return ContextOwner_ ? *ContextOwner_ : *this; }
  const TPlanHost& ContextOwner() const { return ContextOwner_ ? *ContextOwner_ : *this; }
  bool SharesContext() const { return ContextOwner_ != nullptr; }

  // ---- the street ----
  void SetHolder(TStreetsHolderModule* holder) { ContextOwner().Holder_ = holder; }
  TStreetsHolderModule* Holder() const { return ContextOwner().Holder_; }
  // The holder's current street (the holder makes one when none is open); nullptr without a holder.
  TStreetStructure* CurrentStreet() const;
  // The current street's selection and its first member (the current item).
  TConnectedItems* CurrentSelection() const;
  TAbstractItem* CurrentItem() const;

  // The item control of this host's view (it sets itself when it is made and clears itself when it goes);
  // nullptr when none.
  TItemsControlModule* ItemsControl() const { return ContextOwner().ItemsControl_; }
  void SetItemsControl(TItemsControlModule* control) { ContextOwner().ItemsControl_ = control; }

  // ---- screen and plan, through the renderer (without one the plan is the pixel plane itself) ----
  TXYZ ScreenToPlan(double x, double y) const;
  // Metres per pixel at a pixel.
  double PixelSize(double x, double y) const;

  // ---- refresh ----
  // Coalesced inside an event, run at once outside; nothing once the window is being destroyed.
  void Refresh();
  // Runs the refresh now, even inside an event (a command that goes on with the modules of the new
  // selection); during a refresh it only asks for one more pass.
  void RefreshNow();
  bool Refreshing() const { return Refreshing_; }
  bool RefreshPending() const { return RefreshPending_; }
  // The frame timer's flag.
  bool RedrawRequested() const { return RedrawRequested_; }
  // Answers the flag and clears it.
  bool TakeRedrawRequest();
  // The window is being destroyed: refreshes do nothing from now on.
  void SetDestroying() { Destroying_ = true; }

  // ---- mouse modes ----
  // The active mode becomes m (nullptr allowed): the cursor goes back to the default; a mode forgets its
  // presses, gets BeforeSendEvents, sets its cursor unless it is -1 and is sent a mouse move at the
  // pointer's last position when the pointer is over the drawing box; then a refresh.
  void SetMouseMode(TMouseEvents* m);
  TMouseEvents* ActiveMode() const { return ActiveMode_.Get(); }
  // The modes that holding Q and holding W switch to (the plan view's shift and rotate modes).
  void SetTemporaryModes(TMouseEvents* shiftMode, TMouseEvents* rotateMode);
  bool TempModeOn() const { return TempModeOn_; }
  TMouseEvents* SavedMode() const { return SavedMode_.Get(); }
  // For the owners of modes: the mode takes itself off the host when it is destroyed while active.
  void LeaveWhenDestroyed(TMouseEvents& m);
  // The mode's owner is being destroyed: the mode leaves the host now, while its owner is still whole (the
  // refresh that follows asks the owner's buttons for their states), and says nothing when it goes.
  void ReleaseMode(TMouseEvents& m);

  // ---- input (each runs as an event) ----
  // Drawing box events in its pixels; the host fills in the plan point. Each goes to the active mode.
  void MouseDown(TPlanMouseEvent e);
  void MouseMove(TPlanMouseEvent e);
  void MouseUp(TPlanMouseEvent e);
  // The pointer left the drawing box.
  void MouseLeave();
  // Answers whether the key was taken.
  bool KeyDown(const TKeyEvent& e);
  bool KeyUp(const TKeyEvent& e);
  // The window lost the keyboard focus: a temporary mode ends as if its key were released.
  void FocusLost();

  // Runs f as an event: refreshes requested meanwhile run once at its end, then retired modules are deleted.
  // An exception from f still gets that done and then goes on to the caller.
  template <class F>
  void RunEvent(F&& f) {
    EnterEvent();
    try {
      f();
    } catch (...) {
      LeaveEvent(true);
      throw;
    }
    LeaveEvent(false);
  }
  bool InEvent() const { return EventDepth_ > 0; }

  // ---- handlers, each registered with an owner token and removed by it ----
  using TUpdateProc = std::function<void()>;
  // Answers true when it took the key. The event's Key is the effective key (by position when needed).
  using TKeyHandler = std::function<bool(const TKeyEvent&)>;
  void AddUpdateHandler(const void* owner, TUpdateProc f);
  void RemoveUpdateHandlers(const void* owner);
  void AddKeyHandler(const void* owner, TKeyHandler f);
  void RemoveKeyHandlers(const void* owner);
  void AddDrawProc(const void* owner, TDxStandartProc f);
  void RemoveDrawProcs(const void* owner);
  // Every drawing routine in registration order (the frame calls this after the drawer painted).
  void CallDrawProcs(const TDxDrawParams& params);
  // Removes every handler of the owner.
  void RemoveHandlers(const void* owner);

  // ---- context modules (a sharing host's calls go to its context owner) ----
  // Adds a class (a class of the same name is replaced in its place) or removes one.
  void RegisterContextModule(TContextModuleClass c);
  void UnregisterContextModule(const std::string& name);
  const std::vector<TContextModuleClass>& RegisteredContextModules() const { return ContextOwner().Classes_; }
  // Retires every live module whose class's context no longer holds (last to first), then creates a module
  // of every registered class whose context holds and that has no live module (registration order).
  void UpdateContextModules();
  // The live modules in creation order (retired ones are not among them).
  std::vector<TContextDataModule*> LiveModules() const;
  TContextDataModule* FindModule(const std::string& className) const;
  // Deletes the retired modules. Done at the end of every outermost event; the window calls it when asked
  // through PostDeferredFlush.
  void FlushDeferred();
  size_t RetiredCount() const { return ContextOwner().Retired_.size(); }

 private:
  template <class Fn>
  struct THandler {
    const void* Owner;
    Fn Call;
    bool Removed = false;
  };
  template <class Fn>
  struct THandlerList {
    std::vector<THandler<Fn>> Entries;
    int Walking = 0;
    void Add(const void* owner, Fn f) { Entries.push_back({owner, std::move(f)}); }
    void Remove(const void* owner);
    // Calls `call(entry.Call)` in order until it answers true; answers whether one did.
    template <class C>
    bool Walk(C&& call);
  };
  struct TLiveModule {
    std::unique_ptr<TContextDataModule> Module;
    std::function<bool(TPlanHost&)> IsContextActive;
  };

  void EnterEvent() { ++EventDepth_; }
  void LeaveEvent(bool failing);
  void RunRefreshPasses();
  void RefreshPass();
  IPlanWindow& W() { return Window_ ? *Window_ : NoWindow_; }
  void ClearModeQuietly();
  void Retire(size_t i);
  void EndTemporaryMode();
  TPlanMouseEvent WithPlan(TPlanMouseEvent e) const;
  void NoteButtons(const TPlanMouseEvent& e);
  // A drawing box event as one event: the pointer is noted, the active mode is handed the event with its
  // plan point.
  void SendMouse(const TPlanMouseEvent& e, void (TMouseEvents::*deliver)(const TPlanMouseEvent&));

  IPlanWindow* Window_;
  IPlanWindow NoWindow_;
  TPlanHost* ContextOwner_ = nullptr;

  // Before the modules: a module's components leave these lists when it goes.
  TFloatingActionList Actions_;
  TRegistryList<TMouseEvents> Modes_;
  TInfoCellList InfoCells_;
  TRegistryList<TContextDataModule> ContextInstances_;
  std::vector<TContextModuleClass> Classes_;
  TStreetsHolderModule* Holder_ = nullptr;
  TItemsControlModule* ItemsControl_ = nullptr;

  bool RedrawRequested_ = false;
  bool Destroying_ = false;
  bool Refreshing_ = false;
  bool RefreshPending_ = false;
  int EventDepth_ = 0;

  TWeakRef<TMouseEvents> ActiveMode_, SavedMode_, ShiftMode_, RotateMode_;
  // A mode was set and not taken off (it may have been destroyed since).
  bool HasMode_ = false;
  bool TempModeOn_ = false;

  // The pointer as the drawing box last reported it.
  bool PointerInside_ = false;
  double PointerX_ = 0, PointerY_ = 0;
  TShiftState PointerShift_;

  std::vector<TLiveModule> Modules_;
  std::vector<std::unique_ptr<TContextDataModule>> Retired_;

  THandlerList<TUpdateProc> UpdateHandlers_;
  THandlerList<TKeyHandler> KeyHandlers_;
  THandlerList<TDxStandartProc> DrawProcs_;
};

}  // namespace ulitsa
