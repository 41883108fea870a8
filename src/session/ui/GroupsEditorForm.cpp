/*
 * Edits the street's group table in a model and shows it as a checkable list that is rebuilt from
 * the model after an add, a delete or a rename. A list row is the index of the model's entry, and
 * the handlers rely on that. Ticks go straight to the model, while its Ok is called from the OK
 * button alone.
 */
#include "session/ui/GroupsEditorForm.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Error.h"
#include "gui/DialogButtons.h"
#include "gui/QtFormPos.h"
#include "gui/QtInputDialogs.h"

namespace ulitsa {

TGroupsEditorForm::TGroupsEditorForm(TStreetStructure& street, std::function<void()> refresh, IInputDialogs* ui,
                                     QWidget* parent)
    : QDialog(parent), ModelValue(street, std::move(refresh)) {
  // Ui does not own its object: it points either to the caller's, which must outlive the window,
  // or to the one kept in OwnUi.
  if (!ui) OwnUi = std::make_unique<TQtInputDialogs>(this);
  Ui = ui ? ui : OwnUi.get();
  setObjectName(TGroupsEditorModel::kFormName);
  setWindowTitle("Группы");
  auto* layout = new QVBoxLayout(this);
  GroupsList = new QListWidget(this);
  GroupsList->setObjectName("GroupsList");
  GroupsList->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(GroupsList, 1);

  GroupsMenu = new QMenu(this);
  GroupsMenu->setObjectName("GroupsMenu");
  AddAction = GroupsMenu->addAction("Добавить");
  DeleteAction = GroupsMenu->addAction("Удалить");
  RenameAction = GroupsMenu->addAction("Переименовать");
  connect(GroupsMenu, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
  connect(GroupsList, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { GroupsMenu->popup(GroupsList->viewport()->mapToGlobal(at)); });
  connect(GroupsList, &QListWidget::currentRowChanged, this, [this] { UpdateMenu(); });
  connect(AddAction, &QAction::triggered, this, [this] {
    Run([this] {
      if (ModelValue.AddCommand(*Ui)) ShowList(static_cast<int>(ModelValue.Entries().size()) - 1);
    });
  });
  connect(DeleteAction, &QAction::triggered, this, [this] {
    const int row = GroupsList->currentRow();
    if (row < 0) return;
    ModelValue.Delete(static_cast<size_t>(row));
    // Keeps the selection in place or moves it to the new last row: deleting row 2 of three
    // entries gives min(2, 1) = 1, and deleting the sole entry gives -1, no selection.
    ShowList(std::min(row, static_cast<int>(ModelValue.Entries().size()) - 1));
  });
  connect(RenameAction, &QAction::triggered, this, [this] {
    const int row = GroupsList->currentRow();
    if (row < 0) return;
    Run([this, row] {
      if (ModelValue.RenameCommand(*Ui, static_cast<size_t>(row))) ShowList(row);
    });
  });
  connect(GroupsList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    ModelValue.SetChecked(static_cast<size_t>(GroupsList->row(item)), item->checkState() == Qt::Checked);
  });

  QPushButton* none = nullptr;
  AddOkCancelRow(this, layout, OkButton, none, "Ok", false);
  connect(OkButton, &QPushButton::clicked, this, [this] {
    ModelValue.Ok();
    accept();
  });

  ShowList(-1);
  resize(300, 360);
  LoadFormPos(this);
}

// Saving in the destructor covers OK and the other ways of closing alike.
TGroupsEditorForm::~TGroupsEditorForm() { SaveFormPos(this); }

void TGroupsEditorForm::ShowList(int current) {
  // Without the blocker, filling the list would raise itemChanged and write half-built rows back
  // into the model. It silences currentRowChanged too, so UpdateMenu is called by hand at the end.
  QSignalBlocker block(GroupsList);
  GroupsList->clear();
  for (const TGroupsEditorModel::TEntry& e : ModelValue.Entries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(e.Name), GroupsList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
  }
  GroupsList->setCurrentRow(current);
  UpdateMenu();
}

void TGroupsEditorForm::UpdateMenu() {
  const bool selected = GroupsList->currentRow() >= 0;
  DeleteAction->setEnabled(selected);
  RenameAction->setEnabled(selected);
}

void TGroupsEditorForm::Run(const std::function<void()>& command) {
  // Catches EUlitsaError alone; other exceptions pass on to the caller.
  try {
    command();
  } catch (const EUlitsaError& e) {
    Ui->ShowMessage(e.what());
  }
}

bool TGroupsEditorForm::Execute(TStreetStructure& street, std::function<void()> refresh, QWidget* parent) {
  return ExecModal<TGroupsEditorForm>(street, std::move(refresh), nullptr, parent);
}

}  // namespace ulitsa
