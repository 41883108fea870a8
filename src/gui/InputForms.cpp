/*
 * Asks the user for a value, a choice from a list, lines of text or a set of tags, each in its own
 * modal dialog. The constructors fill the widgets, and Execute runs the form as a local object and
 * reads the answer while it still exists. The value and choice dialogs open at a given place; the
 * other two load their position when built and save it when destroyed. In the tag dialog the marks
 * live in the model, and the list is redrawn from it after each change.
 */
#include "gui/InputForms.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/DialogButtons.h"
#include "gui/ProjectIcons.h"
#include "gui/QtFormPos.h"
#include "gui/QtText.h"

namespace ulitsa {

// The dialog needs its final size before this call, since the size is part of the rectangle being
// fitted. X and Y are read only when the place is not the mouse. Just the corner of the fitted
// rectangle is used, so the window is moved but never resized.
void PlaceDialog(QWidget* dialog, const TDialogPlace& place) {
  const QPoint at = place.IsAtMouse() ? QCursor::pos() : QPoint(*place.X, *place.Y);
  const TFormRect rect =
      FitToScreenAt(at, dialog, {at.x(), at.y(), dialog->frameGeometry().width(), dialog->frameGeometry().height()});
  dialog->move(rect.Left, rect.Top);
}

// ---- value dialog ----

TValueEditorForm::TValueEditorForm(const std::string& prompt, const std::string& text, const TDialogPlace& place,
                                   QWidget* parent)
    : QDialog(parent), History(prompt) {
  setObjectName(TValueEditorHistory::kFormName);
  setWindowTitle(Q(prompt));
  auto* layout = new QVBoxLayout(this);
  Edit = new QComboBox(this);
  Edit->setObjectName("Edit");
  Edit->setEditable(true);
  // Enter must not add the typed text to the drop-down; it reaches the history through
  // History.Accept on OK.
  Edit->setInsertPolicy(QComboBox::NoInsert);
  Edit->setMinimumContentsLength(20);
  for (const std::string& item : History.Items()) Edit->addItem(Q(item));
  // Adding the first item makes it current and fills the edit with it, so the initial text is set
  // afterwards. It is selected last, so that typing replaces it.
  Edit->setEditText(Q(text));
  Edit->lineEdit()->selectAll();
  layout->addWidget(Edit);
  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, [this] {
    History.Accept(Text());
    accept();
  });
  adjustSize();
  // A remembered width replaces the fitted one and leaves the height alone. It comes after
  // adjustSize, which would overwrite it, and before the placement that depends on it.
  if (std::optional<int> w = History.Width()) resize(*w, height());
  PlaceDialog(this, place);
}

std::string TValueEditorForm::Text() const { return Edit->currentText().toStdString(); }

// Accepting and rejecting both pass through done, so the width is stored even when the dialog is
// cancelled.
void TValueEditorForm::done(int result) {
  History.StoreWidth(width());
  QDialog::done(result);
}

bool TValueEditorForm::Execute(const std::string& prompt, const TDialogPlace& place, std::string& text,
                               QWidget* parent) {
  TValueEditorForm form(prompt, text, place, parent);
  if (form.exec() != Accepted) return false;
  text = form.Text();
  return true;
}

// ---- choice dialog ----

TSelectStringDialog::TSelectStringDialog(const TDialogPlace& place, const std::string& caption, bool fixed,
                                         const std::string& text, const std::vector<std::string>& list, QWidget* parent)
    : QDialog(parent), Fixed(fixed), Initial(text), List(list) {
  setObjectName("SelectStringDialog");
  setWindowTitle(Q(caption));
  auto* layout = new QVBoxLayout(this);
  Box = new QComboBox(this);
  Box->setObjectName("Box");
  Box->setEditable(!fixed);
  Box->setInsertPolicy(QComboBox::NoInsert);
  Box->setMinimumContentsLength(20);
  for (const std::string& item : list) Box->addItem(Q(item));
  Box->setCurrentIndex(SelectStringIndex(list, text));
  // Changing the index overwrites the edit text, so a text that is not among the entries has to be
  // put back here.
  if (!fixed) Box->setEditText(Q(text));
  layout->addWidget(Box);
  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  adjustSize();
  PlaceDialog(this, place);
}

std::string TSelectStringDialog::Answer() const {
  return SelectStringAnswer(Fixed, List, Box->currentIndex(), Box->currentText().toStdString(), Initial);
}

bool TSelectStringDialog::Execute(const TDialogPlace& place, const std::string& caption, bool fixed, std::string& text,
                                  const std::vector<std::string>& list, QWidget* parent) {
  TSelectStringDialog form(place, caption, fixed, text, list, parent);
  // On Cancel the caller's text stays untouched.
  if (form.exec() != Accepted) return false;
  text = form.Answer();
  return true;
}

// ---- text list dialog ----

TStringsEditorForm::TStringsEditorForm(const std::vector<std::string>& list, QWidget* parent)
    : QDialog(parent), Model(list) {
  setObjectName("StringsEditorForm");
  auto* layout = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setPlainText(Q(Model.MemoText()));
  layout->addWidget(Memo);
  AddOkCancelRow(this, layout, OkButton, CancelButton, "OK");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  OkButton->setDefault(false);  // Enter makes a new line in the memo
  OkButton->setAutoDefault(false);
  // The starting size, set before LoadFormPos so that it does not overwrite what is loaded.
  resize(400, 300);
  LoadFormPos(this);
}

// Runs after OK and Cancel alike, while the widget is still whole and its geometry can be read.
TStringsEditorForm::~TStringsEditorForm() { SaveFormPos(this); }

std::vector<std::string> TStringsEditorForm::Answer() const { return Model.Answer(Memo->toPlainText().toStdString()); }

bool TStringsEditorForm::Execute(std::vector<std::string>& list, QWidget* parent) {
  TStringsEditorForm form(list, parent);
  if (form.exec() != Accepted) return false;
  list = form.Answer();
  return true;
}

// ---- tag set dialog ----

std::function<QIcon(int tag)> TTagSetEditorForm::KindIcon = ulitsa::KindIcon;

TTagSetEditorForm::TTagSetEditorForm(const std::string& caption, const TTagSet& offered, const TTagSet& tags,
                                     QWidget* parent)
    : QDialog(parent, Qt::Tool), ModelValue(offered, tags) {
  setObjectName(TTagSetEditorModel::kFormName);
  setWindowTitle(Q(caption));
  setMinimumSize(400, 300);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  ListView = new QListWidget(this);
  ListView->setObjectName("ListView");
  // Rows are added in the order of Entries, so row i is entry i; ShowMarks and the click handler
  // both index by that, and sorting the list would break them.
  for (const auto& e : ModelValue.Entries()) {
    auto* item = new QListWidgetItem(Q(e.Name), ListView);
    // Marks are shown as check boxes and toggled by a click anywhere on the entry.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // An empty KindIcon leaves the entries without icons.
    if (KindIcon) item->setIcon(KindIcon(e.Tag));
  }
  ShowMarks();
  // The items lack the user-checkable flag, so Qt does not flip a box itself: the model toggles
  // the mark and ShowMarks copies it back. A click on the box therefore counts once, not twice.
  connect(ListView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ModelValue.Toggle(static_cast<size_t>(ListView->row(item)));
    ShowMarks();
  });
  layout->addWidget(ListView, 1);

  auto* tools = new QHBoxLayout;
  // Adds each button to the row as it is made, so the order of the calls is the order on screen,
  // with the preset box between the second and third buttons.
  auto tool = [&](const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    tools->addWidget(b);
    return b;
  };
  SelectAllSB = tool("SelectAllSB", "Все", "Отметить все");
  UnselectAllSB = tool("UnselectAllSB", "Ни одного", "Снять все отметки");
  PresetsBox = new QComboBox(this);
  PresetsBox->setObjectName("PresetsBox");
  PresetsBox->setEditable(true);
  PresetsBox->setInsertPolicy(QComboBox::NoInsert);
  tools->addWidget(PresetsBox, 1);
  SavePresetSB = tool("SavePresetSB", "Сохранить", "Сохранить отметки под этим именем");
  layout->addLayout(tools);
  ReloadPresets();
  PresetsBox->setEditText({});

  connect(SelectAllSB, &QToolButton::clicked, this, [this] {
    ModelValue.SelectAll();
    ShowMarks();
  });
  connect(UnselectAllSB, &QToolButton::clicked, this, [this] {
    ModelValue.UnselectAll();
    ShowMarks();
  });
  // textActivated comes from the user's choice, not from changes made by code, so refilling the
  // box applies no preset.
  connect(PresetsBox, &QComboBox::textActivated, this, [this](const QString& name) {
    if (ModelValue.ChoosePreset(name.toStdString())) ShowMarks();
  });
  connect(SavePresetSB, &QToolButton::clicked, this, [this] {
    const QString name = PresetsBox->currentText();
    // A refused name leaves the preset list and the typed text as they are.
    if (!ModelValue.SavePreset(name.toStdString())) return;
    ReloadPresets();
    PresetsBox->setEditText(name);
  });

  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  OkButton->setAutoDefault(false);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  resize(420, 480);
  LoadFormPos(this);
}

TTagSetEditorForm::~TTagSetEditorForm() { SaveFormPos(this); }

void TTagSetEditorForm::ShowMarks() {
  const auto& entries = ModelValue.Entries();
  for (int i = 0; i < ListView->count(); ++i) {
    const bool marked = entries[static_cast<size_t>(i)].Marked;
    ListView->item(i)->setData(Qt::CheckStateRole, marked ? Qt::Checked : Qt::Unchecked);
  }
}

void TTagSetEditorForm::ReloadPresets() {
  // clear wipes the typed text and the first added item would take its place, so the text is saved
  // here and put back at the end. The blocker lasts until the function returns and keeps listeners
  // from seeing the changes in between.
  const QString text = PresetsBox->currentText();
  QSignalBlocker block(PresetsBox);
  PresetsBox->clear();
  for (const std::string& name : ModelValue.PresetNames()) PresetsBox->addItem(Q(name));
  PresetsBox->setEditText(text);
}

bool TTagSetEditorForm::Execute(const std::string& caption, const TTagSet& offered, TTagSet& tags, QWidget* parent) {
  TTagSetEditorForm form(caption, offered, tags, parent);
  bool ok = form.exec() == Accepted;
  // Assigned after Cancel too: Answer then gives the initial set, so the caller gets back the tags
  // it passed in.
  tags = form.Answer();
  return ok;
}

}  // namespace ulitsa
