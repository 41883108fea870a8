/*
 * Plays the user in tests: each AskValue call logs its question and takes the front entry of
 * Answers, and messages are only collected. Answers must be queued before the tested code asks.
 * The other dialogs have no script and throw, so an unexpected one cannot pass unnoticed.
 */
#pragma once
// Input dialogs that answer from a script and remember what they were asked.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/dialogs/InputDialogs.h"

namespace ulitsa::testing {

class TScriptedInputDialogs : public IInputDialogs {
 public:
  // One answer of AskValue: the text typed, or nullopt for Cancel.
  std::deque<std::optional<std::string>> Answers;
  // Prompts and Shown grow together, one entry per AskValue call, cancelled ones included, so
  // equal indexes belong to the same question.
  std::vector<std::string> Prompts, Shown, Messages;

  bool AskValue(const std::string& prompt, const TDialogPlace&, std::string& text) override {
    Prompts.push_back(prompt);
    Shown.push_back(text);
    if (Answers.empty()) throw std::logic_error("no scripted answer for " + prompt);
    std::optional<std::string> a = Answers.front();
    Answers.pop_front();
    // On Cancel the caller's text stays as it was, though the answer is used up.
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

}  // namespace ulitsa::testing
