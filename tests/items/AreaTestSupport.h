#pragma once
// Helpers of the road-object tests: an item of kind T in a street, with new points at the given positions,
// a scripted editor ui, and the street of a host without a window for the editor modules.
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/StreetStructure.h"
#include "plan/PlanHost.h"
#include "plan/PlanTestSupport.h"
#include "reports/ReportList.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"
#include "session/dialogs/DialogFakes.h"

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

// ... that also keeps the report tables it is asked to show.
template <class TUi, class TInput = TScriptedInputDialogs>
class TScriptedTableUi : public TScriptedEditorUi<TUi, TInput> {
 public:
  std::vector<std::pair<std::string, std::vector<std::string>>> Tables;
  void ShowTable(const std::string& title, const TReportList& report) override {
    Tables.emplace_back(title, report.Text());
  }
};

// The current street of a host without a window (a pixel is a plan metre), in a settings store of its own.
class TEditorTest : public ::testing::Test {
 protected:
  // defaultMarking: where the holder's streets take their default line-marking table from.
  explicit TEditorTest(TMarkingTableSource defaultMarking = {}) : Holder(HolderUi, nullptr, std::move(defaultMarking)) {
    Host.SetHolder(&Holder);
    Street = Host.CurrentStreet();
  }
  void Select(std::initializer_list<TAbstractItem*> items) { SelectOnly(Street->Selection, items); }

  TScopedSettingsStore Settings;
  TSilentHolderUi HolderUi;
  TStreetsHolderModule Holder;
  TPlanHost Host;
  TStreetStructure* Street = nullptr;
};

}  // namespace ulitsa::testing
