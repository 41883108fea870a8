#pragma once
// The axis and item editors' questions answered from a script, and a street with axes to edit.
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editors/AxisEditor.h"
#include "items/AxisItems.h"
#include "model/StreetStructure.h"
#include "session/dialogs/DialogFakes.h"

namespace ulitsa::testing {

// AskValue as the scripted dialogs answer it; SelectString answers from its own script.
class TScriptedEditorDialogs : public TScriptedInputDialogs {
 public:
  // One answer of SelectString: the text chosen, or nullopt for Cancel.
  std::deque<std::optional<std::string>> Choices;
  std::vector<std::string> ChoiceCaptions;
  std::vector<std::vector<std::string>> ChoiceLists;
  bool SelectString(const TDialogPlace&, const std::string& caption, bool, std::string& text,
                    const std::vector<std::string>& list) override {
    ChoiceCaptions.push_back(caption);
    ChoiceLists.push_back(list);
    if (Choices.empty()) throw std::logic_error("no scripted choice for " + caption);
    std::optional<std::string> a = Choices.front();
    Choices.pop_front();
    if (!a) return false;
    text = *a;
    return true;
  }
};

class TScriptedAxisUi : public IAxisEditorUi {
 public:
  TScriptedEditorDialogs Input;
  // Answers of Confirm (No when the script has run out) and of AskYesNoCancel (Cancel when out).
  std::deque<bool> ConfirmAnswers;
  std::deque<TYesNoCancel> ThreeWayAnswers;
  std::vector<std::string> Questions;
  // The colour chosen (nullopt: the dialog is cancelled); the custom colours the dialog saw and leaves.
  std::optional<TUiColor> ColorAnswer;
  std::string ColorsSeen, ColorsLeft = "ColorA=FFFFFF";
  // Runs in place of the axis dialog.
  std::function<void(TAxisEditorModel&)> OnEditAxis;
  int AxisDialogs = 0;
  std::vector<std::vector<std::string>> Menus;
  std::optional<size_t> MenuAnswer;

  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string& q) override {
    Questions.push_back(q);
    if (ConfirmAnswers.empty()) return false;
    const bool a = ConfirmAnswers.front();
    ConfirmAnswers.pop_front();
    return a;
  }
  TYesNoCancel AskYesNoCancel(const std::string& q) override {
    Questions.push_back(q);
    if (ThreeWayAnswers.empty()) return TYesNoCancel::Cancel;
    const TYesNoCancel a = ThreeWayAnswers.front();
    ThreeWayAnswers.pop_front();
    return a;
  }
  bool ChooseColor(TUiColor& c, std::string& custom) override {
    ColorsSeen = custom;
    custom = ColorsLeft;
    if (!ColorAnswer) return false;
    c = *ColorAnswer;
    return true;
  }
  void EditAxis(TAxisEditorModel& model) override {
    ++AxisDialogs;
    if (OnEditAxis) OnEditAxis(model);
  }
  std::optional<size_t> PopupMenu(const std::vector<std::string>& entries) override {
    Menus.push_back(entries);
    return MenuAnswer;
  }
};

inline TAbstractItem* AddItem(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
  TAbstractItem* it = s.ItemList(tag).AddNew();
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

inline TAxisItem* AddAxis(TStreetStructure& s, const std::string& name, std::initializer_list<TXYZ> pts) {
  auto* axis = AsAxis(AddItem(s, TAxisItem::kTag, pts));
  axis->SetComment(name);
  return axis;
}

inline void SelectOnly(TStreetStructure& s, std::initializer_list<TAbstractItem*> items) {
  s.Selection.Clear();
  for (TAbstractItem* it : items) s.Selection.AddItem(it);
}

}  // namespace ulitsa::testing
