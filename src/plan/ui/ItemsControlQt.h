#pragma once
// The window side of the item control: its questions as message boxes, the kinds menus with the kind
// images, the tag set dialog, the system clipboard under a MIME type of our own (so that items travel between
// streets and between running programs); its tables go to the viewer it is given.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plan/ItemsControl.h"
#include "plan/PlanServices.h"
#include "reports/ReportList.h"

class QMenu;

namespace ulitsa {

// The MIME type of a self-contained item block on the clipboard.
inline constexpr char kItemsMimeType[] = "application/x-ulitsa-items";

// The entries as menu actions: a kind's action carries its tag as data (and the kind's image when the
// program gave the kinds images), the settings entry carries kKindMenuSettings.
void FillKindMenu(QMenu& menu, const std::vector<TKindMenuEntry>& entries);

class TQtItemsControlUi : public IItemsControlUi {
 public:
  // viewer: where the tables go (unset: they are not shown).
  explicit TQtItemsControlUi(QWidget* parent = nullptr, TReportViewer viewer = {})
      : Parent(parent), Viewer(std::move(viewer)) {}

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
  TReportViewer Viewer;
};

// The item control of a window: the module with the window's questions (asked over `window`), its tables
// shown by the services' viewer, wired by `links` to the window's visible kinds, plan view and table
// windows. Create it after the window's host and holder and free it before them. The points editor and the contour
// coordinate window are wired through Module().Links by whoever makes them.
class TItemsControlQt {
 public:
  TItemsControlQt(TPlanHost& host, QWidget* window, const TPlanServices& services, TItemsControlLinks links);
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
