#pragma once
// The small input windows: the value dialog with its history, the choice dialog, the text list dialog and the
// tag set dialog. Each is built for one question; Execute shows it modally and answers.
#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/dialogs/InputDialogs.h"
#include "session/dialogs/TagSetEditorModel.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ulitsa {

// Moves a window to the place (the mouse pointer when it names none) and keeps it inside the work area of
// the screen there.
void PlaceDialog(QWidget* dialog, const TDialogPlace& place);

// The value dialog: a one-line editable drop-down list offering the prompt's recent values.
class TValueEditorForm : public QDialog {
  Q_OBJECT

 public:
  TValueEditorForm(const std::string& prompt, const std::string& text, const TDialogPlace& place,
                   QWidget* parent = nullptr);
  QComboBox* Edit = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  std::string Text() const;

  static bool Execute(const std::string& prompt, const TDialogPlace& place, std::string& text,
                      QWidget* parent = nullptr);

  void done(int result) override;

 private:
  TValueEditorHistory History;
};

// The choice dialog: a drop-down list of given entries; `fixed` allows only those.
class TSelectStringDialog : public QDialog {
  Q_OBJECT

 public:
  TSelectStringDialog(const TDialogPlace& place, const std::string& caption, bool fixed, const std::string& text,
                      const std::vector<std::string>& list, QWidget* parent = nullptr);
  QComboBox* Box = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  // The answer on OK.
  std::string Answer() const;

  static bool Execute(const TDialogPlace& place, const std::string& caption, bool fixed, std::string& text,
                      const std::vector<std::string>& list, QWidget* parent = nullptr);

 private:
  bool Fixed;
  std::string Initial;
  std::vector<std::string> List;
};

// The text list dialog: the list's lines in a memo. Keeps its position.
class TStringsEditorForm : public QDialog {
  Q_OBJECT

 public:
  explicit TStringsEditorForm(const std::vector<std::string>& list, QWidget* parent = nullptr);
  ~TStringsEditorForm() override;
  QPlainTextEdit* Memo = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  std::vector<std::string> Answer() const;

  static bool Execute(std::vector<std::string>& list, QWidget* parent = nullptr);

 private:
  TStringsEditorModel Model;
};

// The tag set dialog: the offered kinds with marks, select and unselect all, named presets. A resizable tool
// window that keeps its position.
class TTagSetEditorForm : public QDialog {
  Q_OBJECT

 public:
  TTagSetEditorForm(const std::string& caption, const TTagSet& offered, const TTagSet& tags, QWidget* parent = nullptr);
  ~TTagSetEditorForm() override;

  QListWidget* ListView = nullptr;
  QToolButton* SelectAllSB = nullptr;
  QToolButton* UnselectAllSB = nullptr;
  QComboBox* PresetsBox = nullptr;
  QToolButton* SavePresetSB = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  const TTagSetEditorModel& Model() const { return ModelValue; }
  // The marked tags after OK, the initial set otherwise.
  TTagSet Answer() const { return ModelValue.Answer(result() == Accepted); }

  // The icon of a kind by tag: the program's own kind icons unless set otherwise.
  static std::function<QIcon(int tag)> KindIcon;

  static bool Execute(const std::string& caption, const TTagSet& offered, TTagSet& tags, QWidget* parent = nullptr);

 private:
  void ShowMarks();
  void ReloadPresets();
  TTagSetEditorModel ModelValue;
};

}  // namespace ulitsa
