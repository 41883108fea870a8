/*
 * Answers the item control's questions with Qt message boxes, menus and input dialogs, and carries
 * item blocks over the system clipboard as bytes under their own MIME type. TItemsControlQt
 * creates the module and hands it this interface, so the module's requests arrive here.
 */
#include "plan/ui/ItemsControlQt.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <algorithm>

#include "gui/InputForms.h"
#include "gui/QtInputDialogs.h"
#include "gui/QtText.h"

namespace ulitsa {

// ---- menus ----

void FillKindMenu(QMenu& menu, const std::vector<TKindMenuEntry>& entries) {
  // Entries that can be chosen carry their answer as action data, the kind's tag or
  // kKindMenuSettings, which ChooseFromKindMenu reads back. Separators carry none.
  for (const TKindMenuEntry& e : entries) {
    switch (e.Type) {
      case TKindMenuEntry::Separator: menu.addSeparator(); break;
      case TKindMenuEntry::Settings: menu.addAction(Q(e.Caption))->setData(kKindMenuSettings); break;
      case TKindMenuEntry::Kind: {
        QAction* a = menu.addAction(Q(e.Caption));
        a->setData(e.Tag);
        // KindIcon is an optional hook; while it is unset the entries show text only.
        if (TTagSetEditorForm::KindIcon) a->setIcon(TTagSetEditorForm::KindIcon(e.Tag));
        break;
      }
    }
  }
}

// ---- the questions ----

bool TQtItemsControlUi::AskYesNo(const std::string& text) {
  // Only Yes gives true, so dismissing the box with Escape counts as a refusal.
  return QMessageBox::question(Parent, QGuiApplication::applicationDisplayName(), Q(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<int> TQtItemsControlUi::ChooseFromKindMenu(const std::vector<TKindMenuEntry>& entries) {
  QMenu menu(Parent);
  FillKindMenu(menu, entries);
  // Blocks until the menu closes; the result is null when it is dismissed without a choice.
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
  // The clipboard takes ownership in setMimeData, so this object must not be deleted here.
  auto* data = new QMimeData;
  data->setData(kItemsMimeType,
                QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::vector<uint8_t>> TQtItemsControlUi::ClipboardItems() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The clipboard can have no data object at all, hence the null test before the format is asked
  // for.
  if (!data || !data->hasFormat(kItemsMimeType)) return std::nullopt;
  const QByteArray bytes = data->data(kItemsMimeType);
  // An empty block counts as no items, so a returned vector holds at least one byte.
  if (bytes.isEmpty()) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Looks only for the format and copies no bytes, so ClipboardItems can still answer nothing after
// a true here.
bool TQtItemsControlUi::ClipboardHasItems() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(kItemsMimeType);
}

// ---- tables ----

void TQtItemsControlUi::ShowTable(const std::string& title, const TReportList& report) {
  // Without a viewer the table is dropped and the caller is not told.
  if (Viewer) Viewer(title, report);
}

// ---- a window's item control ----

TItemsControlQt::TItemsControlQt(TPlanHost& host, QWidget* window, const TPlanServices& services,
                                 TItemsControlLinks links)
    : Ui_(window, services.ShowReport), Module_(std::make_unique<TItemsControlModule>(host, Ui_, std::move(links))) {}

TItemsControlQt::~TItemsControlQt() = default;

}  // namespace ulitsa
