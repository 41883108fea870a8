#pragma once
// Helpers of the road-object tests: an item of kind T in a street, with new points at the given positions,
// and a scripted editor ui.
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/StreetStructure.h"
#include "model/dialogs/DialogFakes.h"

namespace ulitsa::testing {

template <class T>
T* Make(TStreetStructure& s, std::initializer_list<TXYZ> pts) {
  auto* it = dynamic_cast<T*>(s.ItemList(T::kTag).AddNew());
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

// An editor module's questions answered from a script (No once the script is used up), and its value
// dialogs scripted in Input.
template <class TUi, class TInput = TScriptedInputDialogs>
class TScriptedEditorUi : public TUi {
 public:
  TInput Input;
  std::deque<bool> Answers;
  std::vector<std::string> Questions;
  IInputDialogs& Dialogs() override { return Input; }
  bool Confirm(const std::string& q) override {
    Questions.push_back(q);
    const bool a = !Answers.empty() && Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    return a;
  }
};

}  // namespace ulitsa::testing
