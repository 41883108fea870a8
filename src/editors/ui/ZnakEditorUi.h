#pragma once
// The windows of the sign editor: the library browser "Дорожные знаки" (TEMFGridForm) and the dialogs the
// sign editor module asks for.
#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "editors/ZnakEditor.h"
#include "gui/QtInputDialogs.h"
#include "reports/ReportTables.h"

class QListWidget;
class QListWidgetItem;
class QTabBar;

namespace ulitsa {

// The texts the browser asks with.
std::string MissingDirectoryQuestion(const std::string& dir);
// A cell's caption: the file name up to its first ".", with a blank on each side.
std::string EmfGridCaption(const std::string& fileName);
// The pictures of a folder as the grid shows them: every "*.emf", then every "*.wmf", each sorted by name.
std::vector<std::string> EmfGridFiles(const std::string& dir);

class TEMFGridForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr char kSection[] = "TEMFGridForm";
  static constexpr int kSmallCell = 64, kLargeCell = 128;
  explicit TEMFGridForm(const QString& title, QWidget* parent = nullptr);

  // The chosen file's full path once the form closed with a choice.
  const std::optional<std::string>& Result() const { return Result_; }
  // The folders of the tabs, in tab order, and the selected one.
  std::vector<std::string> Directories() const { return Dirs_; }
  std::string CurrentDirectory() const;
  // Adds the folder as a tab when it is new and selects it ("Добавить каталог" after its chooser).
  void AddDirectory(const std::string& dir);
  // Removes the selected tab and selects the one before it ("Закрыть страницу").
  void CloseCurrentTab();
  void SetCellSize(int size);
  int CellSize() const { return Cell_; }
  int Columns() const;
  QListWidget* Grid() const { return Grid_; }
  // The file shown in a cell.
  std::string FileOf(int row) const;
  // Chooses the current cell (Enter, a second click) and closes.
  void ChooseCurrent();
  // A click on a cell at a screen point, `ms` after the last one: the second click within 300 ms and 5
  // pixels (horizontal plus vertical distance) of the first chooses.
  void CellClicked(int row, QPoint at, qint64 ms);
  // Asks about a folder that does not exist: Yes removes its tab (tests answer through this hook).
  std::function<bool(const std::string& question)> AskRemove;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void SelectTab(int index);
  void Fill();
  void Store() const;
  QTabBar* Tabs_ = nullptr;
  QListWidget* Grid_ = nullptr;
  std::vector<std::string> Dirs_;
  std::vector<std::string> Files_;
  int Cell_ = kSmallCell;
  std::optional<std::string> Result_;
  int LastRow_ = -1;
  QPoint LastAt_;
  QElapsedTimer Clock_;
  qint64 LastMs_ = -100000;
};

class TQtZnakEditorUi : public IZnakEditorUi {
 public:
  explicit TQtZnakEditorUi(QWidget* parent = nullptr, TReportViewer viewer = {})
      : Parent(parent), InputDialogs(parent), Viewer(std::move(viewer)) {}
  IInputDialogs& Dialogs() override { return InputDialogs; }
  bool Confirm(const std::string& question) override;
  std::optional<std::string> ChooseSignFile(const std::string& title) override;
  std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& filter,
                                            const std::string& defaultExt, const std::string& start) override;
  void ShowTable(const std::string& title, const TReportList& report) override;

 private:
  QPointer<QWidget> Parent;
  TQtInputDialogs InputDialogs;
  TReportViewer Viewer;
};

}  // namespace ulitsa
