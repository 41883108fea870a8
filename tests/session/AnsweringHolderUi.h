#pragma once
// The street holder's questions answered from a list (Cancel once the list runs out), with every question
// and message kept; the open dialog scripted the same way.
#include <deque>
#include <string>
#include <vector>

#include "session/StreetsHolder.h"

namespace ulitsa::testing {

class TAnsweringHolderUi : public IHolderUi {
 public:
  std::deque<THolderAnswer> Answers;
  std::vector<std::string> Questions, Messages;
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  THolderAnswer AskYesNoCancel(const std::string& text) override {
    Questions.push_back(text);
    if (Answers.empty()) return THolderAnswer::Cancel;
    const THolderAnswer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  std::optional<std::string> AskSaveFileName(const std::string&) override { return std::nullopt; }
  // The open dialog: the file name it started with is kept; it answers the next entry of OpenAnswers
  // (nothing, as if cancelled, once they run out).
  std::vector<std::string> OpenDialogStarts;
  std::deque<std::vector<std::string>> OpenAnswers;
  std::vector<std::string> AskOpenFileNames(const std::string& fileName) override {
    OpenDialogStarts.push_back(fileName);
    if (OpenAnswers.empty()) return {};
    std::vector<std::string> files = OpenAnswers.front();
    OpenAnswers.pop_front();
    return files;
  }
};

}  // namespace ulitsa::testing
