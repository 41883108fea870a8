/*
 * Shows the streets of a database as a table and carries out button actions on the selected row or
 * on the holder's current street. The work itself is delegated to Streets and Holder; the form
 * keeps no copy of the list beyond the table's cells, which Refresh rebuilds from a new query.
 * Actions run inside Guarded, so an EUlitsaError becomes a message and the rest of that action is
 * skipped. Connect has to succeed before Refresh lists anything. After opening or saving,
 * StreetsChanged runs before the table is reloaded.
 */
#include "database/ui/StreetDatabaseForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/DatabaseStreets.h"
#include "gui/QtFormPos.h"
#include "gui/QtText.h"
#include "model/StreetStructure.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"

namespace ulitsa {

namespace {

// The order is shared by the header labels in the constructor and the cells array in Refresh, so a
// new column must be added in the same place in all three, before ColCount.
enum TColumn { ColName, ColVersion, ColSavedBy, ColSavedAt, ColLock, ColLockSince, ColCount };

}  // namespace

TStreetDatabaseForm::TStreetDatabaseForm(TStreetsHolderModule& holder, TDatabaseStreets& streets,
                                         std::function<void()> streetsChanged, QWidget* parent)
    : QDialog(parent), Holder(holder), Streets(streets), StreetsChanged(std::move(streetsChanged)) {
  setObjectName("StreetDatabaseForm");
  setWindowTitle("База улиц");
  Ask = [this](const QString& text) {
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  Tell = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

  auto* layout = new QVBoxLayout(this);
  auto* connection = new QHBoxLayout;
  connection->addWidget(new QLabel("Соединение:"));
  ConnectionEdit = new QLineEdit(Q(RegReadString(kStreetDatabaseSection, "Connection")));
  ConnectionEdit->setPlaceholderText("service=... или host=... dbname=... user=...");
  ConnectionEdit->setToolTip("Строка соединения libpq; пароль храните в ~/.pgpass");
  connection->addWidget(ConnectionEdit, 1);
  ConnectButton = new QPushButton("Подключить");
  connection->addWidget(ConnectButton);
  // The widgets are created without a parent; joining layouts under the dialog's own layout makes
  // them its children, and the dialog deletes them.
  layout->addLayout(connection);

  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel("Поиск:"));
  SearchEdit = new QLineEdit;
  search->addWidget(SearchEdit, 1);
  layout->addLayout(search);

  Table = new QTableWidget(0, ColCount);
  Table->setHorizontalHeaderLabels({"Улица", "Версия", "Сохранил", "Когда", "Блокировка", "С"});
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(Table, 1);

  auto* buttons = new QHBoxLayout;
  OpenButton = new QPushButton("Открыть");
  PublishButton = new QPushButton("Опубликовать");
  SaveButton = new QPushButton("Сохранить в базу");
  BreakButton = new QPushButton("Снять блокировку");
  auto* close = new QPushButton("Закрыть");
  for (QPushButton* b : {OpenButton, PublishButton, SaveButton, BreakButton}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(ConnectButton, &QPushButton::clicked, this, [this] { Connect(); });
  connect(SearchEdit, &QLineEdit::textChanged, this, [this] { Refresh(); });
  connect(OpenButton, &QPushButton::clicked, this, [this] { OpenSelected(); });
  connect(Table, &QTableWidget::cellDoubleClicked, this, [this] { OpenSelected(); });
  connect(PublishButton, &QPushButton::clicked, this, [this] { PublishCurrent(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveCurrent(); });
  connect(BreakButton, &QPushButton::clicked, this, [this] { BreakSelectedLock(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(720, 420);
  // Comes after resize so that the default size cannot overwrite a position loaded here; the
  // destructor saves it again.
  LoadFormPos(this);
}

TStreetDatabaseForm::~TStreetDatabaseForm() { SaveFormPos(this); }

// Only EUlitsaError is caught; other exceptions pass through. Steps of f that follow the throwing
// call do not run, so callers put their Refresh last.
template <typename F>
void TStreetDatabaseForm::Guarded(F&& f) {
  try {
    f();
  } catch (const EUlitsaError& e) {
    Tell(Q(e.what()));
  }
}

void TStreetDatabaseForm::Connect() {
  Guarded([&] {
    const std::string connection = ConnectionEdit->text().toStdString();
    Streets.Connect(connection);
    // Reached only if Connect did not throw, so a failed attempt leaves the stored string as it
    // was. A string with a password also leaves the earlier stored one in place, while the
    // connection made with it stays in use.
    if (ConnectionHoldsPassword(connection))
      Tell("Строка соединения содержит пароль: она не будет сохранена. Храните пароль в ~/.pgpass.");
    else
      RegWriteString(kStreetDatabaseSection, "Connection", connection);
    Refresh();
  });
}

void TStreetDatabaseForm::Refresh() {
  // Cleared before the checks, so a missing connection or a failed query leaves an empty table
  // instead of outdated rows. This also drops the selection.
  Table->setRowCount(0);
  if (!Streets.Connected()) return;
  Guarded([&] {
    // The search text goes to the database query, and textChanged leads here, so each edit of the
    // search field runs a new query.
    const std::vector<TDbStreet> list = Streets.Database().List(SearchEdit->text().toStdString());
    Table->setRowCount(static_cast<int>(list.size()));
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
      const TDbStreet& s = list[static_cast<size_t>(row)];
      const QString cells[ColCount] = {
          Q(s.Name), QString::number(s.Version), Q(s.SavedBy), Q(s.SavedAt), Q(s.LockHolder), Q(s.LockSince)};
      for (int c = 0; c < ColCount; ++c) Table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
  });
}

std::string TStreetDatabaseForm::SelectedName() const {
  const int row = Table->currentRow();
  // With no current row the result is empty, which callers take as nothing selected and stop.
  if (row < 0 || !Table->item(row, ColName)) return {};
  return Table->item(row, ColName)->text().toStdString();
}

void TStreetDatabaseForm::OpenSelected() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  Guarded([&] {
    const TDatabaseStreets::TOpened opened = Streets.Open(name);
    // A street locked by someone else is still opened, only unlinked, so StreetsChanged below has
    // to run in both cases.
    if (!opened.Linked)
      Tell(Q("Улицу «" + name + "» редактирует " + opened.LockHolder +
             ": она открыта копией, которая в базу не сохраняется."));
    if (StreetsChanged) StreetsChanged();
    Refresh();
  });
}

void TStreetDatabaseForm::PublishCurrent() {
  Guarded([&] {
    TStreetStructure& street = Holder.CurrentStreet();
    if (Streets.LinkOf(street)) {
      Tell("Улица уже в базе: сохраните её в базу.");
      return;
    }
    // A street without a name of its own is published under its current file name.
    const std::string name = street.StreetName.empty() ? Holder.CurrentFileName() : street.StreetName;
    Streets.Publish(street, name);
    Refresh();
  });
}

void TStreetDatabaseForm::SaveCurrent() {
  Guarded([&] {
    TStreetStructure& street = Holder.CurrentStreet();
    if (!Streets.LinkOf(street)) {
      Tell("Улица открыта не из базы: опубликуйте её.");
      return;
    }
    // A conflict is handled here, before Guarded could reduce it to a plain message, because it
    // needs a question. The return then skips StreetsChanged and Refresh; other errors go on to
    // Guarded.
    try {
      Streets.Save(street);
    } catch (const EStreetConflict& e) {
      // Nothing is lost: the street stays open and modified, and may go to a file.
      if (Ask(Q(std::string(e.what()) + "\nСохранить улицу в файл?"))) Holder.SaveAs(Holder.Current());
      return;
    }
    if (StreetsChanged) StreetsChanged();
    Refresh();
  });
}

void TStreetDatabaseForm::BreakSelectedLock() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  const int row = Table->currentRow();
  // Copied before the question is shown, since the text needs both values. The row is valid here
  // because SelectedName found a name in it, and Refresh fills all cells of a row.
  const std::string holder = Table->item(row, ColLock)->text().toStdString(),
                    since = Table->item(row, ColLockSince)->text().toStdString();
  // An empty holder cell means there is no lock to break.
  if (holder.empty()) return;
  // Read on each call, so a changed setting applies from the next click. The form does not work
  // out the lock's age: BreakLock gets the limit and returns false if it refuses.
  const int minutes = RegReadInteger(kStreetDatabaseSection, "LockBreakMinutes", kDefaultLockBreakMinutes);
  if (!Ask(Q("Улица «" + name + "» заблокирована пользователем " + holder + " с " + since + ". Снять блокировку?")))
    return;
  Guarded([&] {
    if (!Streets.Database().BreakLock(name, minutes))
      Tell(Q("Блокировке меньше " + std::to_string(minutes) + " мин.: снять её нельзя."));
    Refresh();
  });
}

}  // namespace ulitsa
