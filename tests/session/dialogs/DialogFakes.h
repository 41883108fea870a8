/*
 * Answers are queued by a test before it runs the code under test; each AskValue call then takes
 * one from the front, while the prompt and the text it came with are logged for later comparison.
 * A question with nothing queued throws, so an unexpected dialog fails the test instead of passing
 * for Cancel. The options host and the cell list keep their state in public fields, which a test
 * presets and reads back. LoadStreet sends bytes through the street's own stream reader, so a test
 * can start from a loaded street.
 */
#pragma once
// Stand-ins for what the dialogs talk to: input dialogs that answer from a script, a host of the options
// dialog, a list of info cells; and a street file in memory.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/BinaryStream.h"
#include "model/StreetStructure.h"
#include "session/dialogs/InputDialogs.h"
#include "session/dialogs/OptionsDialogModels.h"

namespace ulitsa::testing {

class TScriptedInputDialogs : public IInputDialogs {
 public:
  // One answer of AskValue: the text typed, or nullopt for Cancel.
  std::deque<std::optional<std::string>> Answers;
  // Prompts and Shown grow together, one entry per AskValue call, cancelled calls included.
  std::vector<std::string> Prompts, Shown, Messages;

  bool AskValue(const std::string& prompt, const TDialogPlace&, std::string& text) override {
    Prompts.push_back(prompt);
    // On entry text holds the initial value; it has to be logged before the answer overwrites it.
    Shown.push_back(text);
    if (Answers.empty()) throw std::logic_error("no scripted answer for " + prompt);
    std::optional<std::string> a = Answers.front();
    Answers.pop_front();
    // Cancel uses up its queue entry but leaves text as it came.
    if (!a) return false;
    text = *a;
    return true;
  }
  bool SelectString(const TDialogPlace&, const std::string&, bool, std::string&,
                    const std::vector<std::string>&) override {
    throw std::logic_error("SelectString not scripted");
  }
  bool EditTagSet(const std::string&, const TTagSet&, TTagSet&) override {
    throw std::logic_error("EditTagSet not scripted");
  }
  bool PickTagSetPreset(TTagSet&) override { throw std::logic_error("PickTagSetPreset not scripted"); }
  bool EditStrings(std::vector<std::string>&) override { throw std::logic_error("EditStrings not scripted"); }
  bool EditFloat(const TDialogPlace&, const std::string&, const std::function<void(double)>&, double, int,
                 int) override {
    throw std::logic_error("EditFloat not scripted");
  }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
};

class TFakeOptionsHost : public IMiscOptionsHost {
 public:
  bool Hatch = false, Session = false;
  // Refreshes counts calls, so a test can tell one redraw from several.
  int Minutes = 10, Refreshes = 0;
  bool SelectedPolygonHatch() const override { return Hatch; }
  void SetSelectedPolygonHatch(bool on) override { Hatch = on; }
  bool SessionSuperConnect() const override { return Session; }
  void SetSessionSuperConnect(bool on) override { Session = on; }
  int AutoSaveMinutes() const override { return Minutes; }
  void SetAutoSaveMinutes(int m) override { Minutes = m; }
  void Refresh() override { ++Refreshes; }
};

class TFakeInfoCells : public IInfoCellList {
 public:
  std::vector<TInfoCellEntry> Cells;
  std::vector<TInfoCellEntry> InfoCells() const override { return Cells; }
  // at() throws on an index past the end, so a model that passes on a bad index fails its test.
  void SetInfoCellVisible(size_t index, bool visible) override { Cells.at(index).Visible = visible; }
};

inline void LoadStreet(TStreetStructure& s, const std::vector<uint8_t>& b) {
  TReadStream r(b.data(), b.size(), "test.pdr");
  s.LoadFromStream(r);
}

}  // namespace ulitsa::testing
