#pragma once
// Floating actions: commands shown as small image buttons on the main window's action panel, grouped in rows
// by category, optionally toggles, with an update hook that enables, disables or hides them.
//
// Every action joins its host's list and its category's list there when it is created and leaves both when
// it is destroyed (an emptied category goes). Categories keep the order of their first appearance and are
// compared with letter case ignored. The button's state (pressed, hot) lives here; the window only draws
// it and hands it the button's mouse events.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plan/ImageLists.h"
#include "plan/PlanComponent.h"
#include "plan/PlanEvents.h"

namespace ulitsa {

class TFloatingAction;

// The button of a floating action.
class TFloatingButton {
 public:
  explicit TFloatingButton(TFloatingAction& action) : Action_(action) {}
  TFloatingButton(const TFloatingButton&) = delete;
  TFloatingButton& operator=(const TFloatingButton&) = delete;

  TFloatingAction& Action() const { return Action_; }
  bool Pressed() const { return Pressed_; }
  bool Hot() const { return Hot_; }
  void SetPressed(bool b);

  // A toggle flips its pressed flag, any other button is released; then BeforeExecute, OnExecute and
  // AfterExecute. Nothing while the action is disabled.
  void Click();
  // Only while enabled: a non-toggle button is pressed; then OnMouseDown.
  void MouseDown(const TPlanMouseEvent& e);
  void MouseMove(const TPlanMouseEvent& e);
  // A non-toggle button is released; then OnMouseUp.
  void MouseUp(const TPlanMouseEvent& e);
  // Hot while the pointer is over an enabled button; leaving also releases a non-toggle button.
  void MouseEnter();
  void MouseLeave();

  // Called whenever the look changes (the window repaints the button).
  std::function<void()> OnChanged;

 private:
  void Changed() const {
    if (OnChanged) OnChanged();
  }
  TFloatingAction& Action_;
  bool Pressed_ = false;
  bool Hot_ = false;
};

struct TButtonSize {
  int Width = 16, Height = 16;
};

// Where a button goes on the action panel.
struct TButtonPlace {
  TFloatingAction* Action = nullptr;
  int X = 0, Y = 0, Width = 0, Height = 0;
};
struct TButtonArrangement {
  std::vector<TButtonPlace> Buttons;
  int Width = 0, Height = 0;  // the panel's client size
};

struct TFloatingCategory {
  std::string Name;
  std::vector<TFloatingAction*> Actions;
};

class TFloatingAction : public TPlanComponent {
 public:
  using TActionEvent = std::function<void(TFloatingAction&)>;
  using TActionMouseEvent = std::function<void(TFloatingAction&, const TPlanMouseEvent&)>;

  // owner: not null; the action joins the owner's host.
  TFloatingAction(TComponentOwner* owner, std::string category, std::string hint = {});
  // An action of no owner on the host.
  TFloatingAction(TPlanHost& host, std::string category, std::string hint = {});
  ~TFloatingAction() override;

  const std::string& Category() const { return Category_; }
  std::string Caption;
  std::string Hint;
  bool Enabled = true;
  bool Visible = true;
  TShortCut ShortCut = 0;
  int ImageIndex = -1;
  int HelpContext = 0;
  bool Toggle = false;
  // The image list of the action's images; none: a 16 x 16 button without image.
  const TImageListInfo* Images = nullptr;
  void SetImage(const TImageListInfo& list, int index) {
    Images = &list;
    ImageIndex = index;
  }

  TActionEvent OnUpdateState;
  TActionEvent BeforeExecute, OnExecute, AfterExecute;
  TActionMouseEvent OnMouseDown, OnMouseMove, OnMouseUp;

  TFloatingButton& Button() { return Button_; }
  const TFloatingButton& Button() const { return Button_; }
  bool IsPressed() const { return Button_.Pressed(); }
  void SetPressed(bool b) { Button_.SetPressed(b); }
  // Image width + 4 by height + 4 of the action's image list; 16 x 16 without one.
  TButtonSize ButtonSize() const;

  // Runs OnUpdateState (when assigned) and notes that the action's state is current.
  void UpdateState();
  // OnUpdateState has run since the last UpdateAllStates (or the action has none).
  bool StateCurrent() const;

 private:
  void Join();
  std::string Category_;
  TFloatingButton Button_;
  uint64_t UpdatedAt_ = 0;
};

// The floating actions of one host, in creation order, and their categories.
class TFloatingActionList {
 public:
  std::vector<TFloatingAction*> All() const { return List_.Members(); }
  const std::vector<TFloatingCategory>& Categories() const { return Categories_; }
  // OnUpdateState of every action that is not being destroyed.
  void UpdateAllStates();
  // The first action (creation order) not being destroyed whose shortcut is `shortCut` and that is enabled
  // (or anyEnabled) and visible (or anyVisible). An action whose update handler has not run for the current
  // state has it run first, so that a shortcut never fires on a stale Enabled. nullptr when none.
  TFloatingAction* FindByShortCut(TShortCut shortCut, bool anyEnabled, bool anyVisible);
  TFloatingAction* FindByShortCut(TKeyCode key, const TShiftState& shift, bool anyEnabled, bool anyVisible) {
    return FindByShortCut(ulitsa::ShortCut(key, shift), anyEnabled, anyVisible);
  }
  // Rows of buttons by category: see ArrangeButtons in FloatingAction.cpp.
  TButtonArrangement ArrangeButtons() const;

 private:
  friend class TFloatingAction;
  void Add(TFloatingAction* a);
  void Remove(TFloatingAction* a);
  TRegistryList<TFloatingAction> List_;
  std::vector<TFloatingCategory> Categories_;
  // Advances at every UpdateAllStates; an action stamped with another value has a stale state.
  uint64_t Epoch_ = 1;
};

}  // namespace ulitsa
