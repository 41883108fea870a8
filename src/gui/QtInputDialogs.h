/*
 * Declares the Qt side of the dialog interface, which lets core code ask for input without
 * depending on widgets. The object holds nothing but the parent window for the dialogs it opens.
 */
#pragma once
// The input dialogs of the program's windows, for the editors in the core that ask through IInputDialogs.
#include <QPointer>
#include <QWidget>

#include "session/dialogs/InputDialogs.h"

namespace ulitsa {

class TQtInputDialogs : public IInputDialogs {
 public:
  explicit TQtInputDialogs(QWidget* parent = nullptr) : Parent(parent) {}

  bool AskValue(const std::string& prompt, const TDialogPlace& place, std::string& text) override;
  bool SelectString(const TDialogPlace& place, const std::string& caption, bool fixed, std::string& text,
                    const std::vector<std::string>& list) override;
  bool EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) override;
  bool PickTagSetPreset(TTagSet& tags) override;
  bool EditStrings(std::vector<std::string>& list) override;
  // Default arguments follow the static type of the call, so calls through IInputDialogs use the
  // interface's defaults, not these.
  bool EditFloat(const TDialogPlace& place, const std::string& caption, const std::function<void(double)>& onChange,
                 double value, int intSpins = 3, int fraSpins = 2) override;
  void ShowMessage(const std::string& text) override;

 private:
  // Becomes null when the window is destroyed, so later dialogs open without a parent.
  QPointer<QWidget> Parent;
};

}  // namespace ulitsa
