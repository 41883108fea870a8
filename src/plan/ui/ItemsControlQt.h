#pragma once
// The window side of the item control: its questions as message boxes, the kinds menus with the kind
// images, the tag set dialog, the system clipboard under a MIME type of our own (so that items travel between
// streets and between running programs), and a plain table window for the unified report until the report
// windows take it over through ShowTableHook.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plan/ItemsControl.h"
#include "reports/ReportList.h"

class QMenu;
class QTableWidget;

namespace ulitsa {

class TMainForm;

// The MIME type of a self-contained item block on the clipboard.
inline constexpr char kItemsMimeType[] = "application/x-ulitsa-items";

// Where the item control's tables go. Unassigned: a TPlainTableWindow.
using TShowTableHook = std::function<void(const std::string& title, const TReportList& report)>;
TShowTableHook& ShowTableHook();

// A report as a plain table: the header's captions as column titles, one row a data row. It closes itself
// when closed, and forgets the rows of deleted items (DropRowsOfItems).
class TPlainTableWindow : public QWidget {
  Q_OBJECT

 public:
  TPlainTableWindow(const std::string& title, const TReportList& report, QWidget* parent = nullptr);
  ~TPlainTableWindow() override;

  QTableWidget* Table = nullptr;
  const TReportList& Report() const { return Report_; }
  void DropRows(const std::vector<const TAbstractItem*>& items);

  // Every table window open now.
  static std::vector<TPlainTableWindow*> OpenWindows();

 private:
  void Fill();
  TReportList Report_;
};

// Shows a report in a table window of its own (through the hook when it is set).
void ShowReportTable(const std::string& title, const TReportList& report, QWidget* parent);

// Every open table window drops its rows of these items (they are about to be deleted).
void DropRowsOfItems(const std::vector<const TAbstractItem*>& items);

// The entries as menu actions: a kind's action carries its tag as data (and the kind's image when the
// program gave the kinds images), the settings entry carries kKindMenuSettings.
void FillKindMenu(QMenu& menu, const std::vector<TKindMenuEntry>& entries);

class TQtItemsControlUi : public IItemsControlUi {
 public:
  explicit TQtItemsControlUi(QWidget* parent = nullptr) : Parent(parent) {}

  bool AskYesNo(const std::string& text) override;
  std::optional<int> ChooseFromKindMenu(const std::vector<TKindMenuEntry>& entries) override;
  bool EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) override;
  bool PickTagSetPreset(TTagSet& tags) override;
  void SetClipboardItems(const std::vector<uint8_t>& block) override;
  std::optional<std::vector<uint8_t>> ClipboardItems() override;
  bool ClipboardHasItems() override;
  void ShowTable(const std::string& title, const TReportList& report) override;

 private:
  QPointer<QWidget> Parent;
};

// The item control of the main window: the module with the window's questions, wired to the window's visible
// kinds, plan view and table windows. Create it after the window's host and holder and free it before them.
// The points editor and the contour coordinate window are wired through Module().Links by whoever makes them.
class TItemsControlQt {
 public:
  explicit TItemsControlQt(TMainForm& form);
  ~TItemsControlQt();
  TItemsControlQt(const TItemsControlQt&) = delete;
  TItemsControlQt& operator=(const TItemsControlQt&) = delete;

  TItemsControlModule& Module() { return *Module_; }
  TQtItemsControlUi& Ui() { return Ui_; }

 private:
  TQtItemsControlUi Ui_;
  std::unique_ptr<TItemsControlModule> Module_;
};

}  // namespace ulitsa
