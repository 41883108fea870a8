#include "plan/ui/ItemsControlQt.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <algorithm>

#include "app/MainForm.h"
#include "app/QtText.h"
#include "app/ui/InputForms.h"
#include "app/ui/QtInputDialogs.h"
#include "reports/ReportTables.h"

namespace ulitsa {

// ---- menus ----

void FillKindMenu(QMenu& menu, const std::vector<TKindMenuEntry>& entries) {
  for (const TKindMenuEntry& e : entries) {
    switch (e.Type) {
      case TKindMenuEntry::Separator: menu.addSeparator(); break;
      case TKindMenuEntry::Settings: menu.addAction(Q(e.Caption))->setData(kKindMenuSettings); break;
      case TKindMenuEntry::Kind: {
        QAction* a = menu.addAction(Q(e.Caption));
        a->setData(e.Tag);
        if (TTagSetEditorForm::KindIcon) a->setIcon(TTagSetEditorForm::KindIcon(e.Tag));
        break;
      }
    }
  }
}

// ---- the questions ----

bool TQtItemsControlUi::AskYesNo(const std::string& text) {
  return QMessageBox::question(Parent, QGuiApplication::applicationDisplayName(), Q(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<int> TQtItemsControlUi::ChooseFromKindMenu(const std::vector<TKindMenuEntry>& entries) {
  QMenu menu(Parent);
  FillKindMenu(menu, entries);
  QAction* chosen = menu.exec(QCursor::pos());
  if (!chosen || !chosen->data().isValid()) return std::nullopt;
  return chosen->data().toInt();
}

bool TQtItemsControlUi::EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) {
  return TQtInputDialogs(Parent).EditTagSet(caption, offered, tags);
}

bool TQtItemsControlUi::PickTagSetPreset(TTagSet& tags) { return TQtInputDialogs(Parent).PickTagSetPreset(tags); }

// ---- the clipboard ----

void TQtItemsControlUi::SetClipboardItems(const std::vector<uint8_t>& block) {
  auto* data = new QMimeData;
  data->setData(kItemsMimeType, QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::vector<uint8_t>> TQtItemsControlUi::ClipboardItems() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(kItemsMimeType)) return std::nullopt;
  const QByteArray bytes = data->data(kItemsMimeType);
  if (bytes.isEmpty()) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool TQtItemsControlUi::ClipboardHasItems() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(kItemsMimeType);
}

// ---- tables ----

void TQtItemsControlUi::ShowTable(const std::string& title, const TReportList& report) { ShowReport(title, report); }

// ---- the main window's item control ----

namespace {

TItemsControlLinks FormLinks(TMainForm& form) {
  TItemsControlLinks l;
  l.VisibleTags = [&form] { return form.VisibleTags(); };
  l.SetVisibleTags = [&form](const TTagSet& tags) { form.SetVisibleTags(tags); };
  l.SetViewCenter = [&form](const TXYZ& p) { form.PlanDrawer().SetCenter(p); };
  l.ShowPlan = [&form] {
    if (form.ShowPlanAction) form.ShowPlanAction->trigger();
  };
  l.ItemsDeleting = [](const std::vector<const TAbstractItem*>& items) { DropRowsOfItems(items); };
  return l;
}

}  // namespace

TItemsControlQt::TItemsControlQt(TMainForm& form)
    : Ui_(&form), Module_(std::make_unique<TItemsControlModule>(form.Host(), Ui_, FormLinks(form))) {}

TItemsControlQt::~TItemsControlQt() = default;

}  // namespace ulitsa
