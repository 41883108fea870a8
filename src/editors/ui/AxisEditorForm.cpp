/*
 * Builds the axis dialog in code and passes the user's edits straight to the model, so the axis
 * changes while the window is open. The controls are filled from the model before they are
 * connected, so filling them is not taken for an edit. OK closes the window only when the model
 * agrees; cancelling goes through reject(), which has the model undo the changes first. The colour
 * is chosen through the UI interface instead, with the custom colours read from the settings and
 * stored there again.
 */
#include "editors/ui/AxisEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/AxisEditor.h"
#include "editors/AxisEditorDialog.h"
#include "editors/ui/QtColorChooser.h"
#include "gui/DialogButtons.h"
#include "gui/InputForms.h"
#include "gui/QtText.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

QComboBox* ChoiceBox(QWidget* parent, const char* name, const std::vector<std::string>& choices,
                     const std::string& text) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& c : choices) box->addItem(Q(c));
  // Set after the items: adding the first item to an empty box selects it and would replace this
  // text. The text need not be among the choices.
  box->setEditText(Q(text));
  return box;
}

QLineEdit* TextEdit(QWidget* parent, const char* name, const std::string& text, const std::string& placeholder = {}) {
  auto* edit = new QLineEdit(Q(text), parent);
  edit->setObjectName(name);
  edit->setPlaceholderText(Q(placeholder));
  return edit;
}

}  // namespace

TAxisEditorForm::TAxisEditorForm(TAxisEditorModel& model, IAxisEditorUi& ui, QWidget* parent)
    : QDialog(parent, Qt::Tool), Model(model), Ui(ui) {
  setObjectName(kFormName);
  setWindowTitle(TAxisEditorModel::kCaption);
  auto* layout = new QVBoxLayout(this);

  // The setter comes in as a member pointer, so the four boxes share one piece of wiring.
  auto check = [&](const char* name, const char* caption, bool on, void (TAxisEditorModel::*set)(bool)) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setChecked(on);
    // The model itself, not the form's member through `this`: GCC's vptr check takes a `this` captured in a
    // lambda nested in another for the inner closure and reports a false downcast.
    connect(box, &QCheckBox::toggled, this, [&m = Model, set](bool v) { (m.*set)(v); });
    layout->addWidget(box);
    return box;
  };
  MainCB = check("MainCB", "Главная", model.IsMain(), &TAxisEditorModel::SetMain);
  MarksCB = check("MarksCB", "Пикетаж", model.DrawMarks(), &TAxisEditorModel::SetDrawMarks);
  ContourCB = check("ContourCB", "Контур", model.DrawContour(), &TAxisEditorModel::SetDrawContour);
  ShortMarksCB = check("ShortMarksCB", "Засечки", model.ShortMarks(), &TAxisEditorModel::SetShortMarks);

  auto* form = new QFormLayout;
  layout->addLayout(form);
  StepBox = ChoiceBox(this, "StepBox", TAxisEditorModel::StepChoices(), model.StepText());
  WidthBox = ChoiceBox(this, "WidthBox", TAxisEditorModel::WidthChoices(), model.WidthText());
  // editTextChanged fires for a picked item and for each keystroke alike: typing 25 into an empty
  // box sends "2" and then "25", so the setter must cope with half-typed text.
  connect(StepBox, &QComboBox::editTextChanged, this, [this](const QString& t) { Model.SetStepText(t.toStdString()); });
  connect(WidthBox, &QComboBox::editTextChanged, this,
          [this](const QString& t) { Model.SetWidthText(t.toStdString()); });
  form->addRow("Шаг", StepBox);
  form->addRow("Ширина", WidthBox);
  ColorButton = new QToolButton(this);
  ColorButton->setObjectName("ColorButton");
  ColorButton->setFixedSize(48, 20);
  connect(ColorButton, &QToolButton::clicked, this, [this] { ChooseColor(); });
  form->addRow("Цвет", ColorButton);
  ShowColor();
  TechEdit = TextEdit(this, "TechEdit", model.TechFlags());
  connect(TechEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Model.SetTechFlags(t.toStdString()); });
  form->addRow("Технические признаки", TechEdit);

  auto* names = new QGroupBox("Наименования привязок для отчетов:", this);
  auto* namesForm = new QFormLayout(names);
  // The placeholders show only while a field is empty and are not part of its text, so they never
  // reach the model.
  LeftEdit = TextEdit(names, "LeftEdit", model.LeftName(), "нечет.");
  CenterEdit = TextEdit(names, "CenterEdit", model.CenterName(), "ось");
  RightEdit = TextEdit(names, "RightEdit", model.RightName(), "чет.");
  connect(LeftEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Model.SetLeftName(t.toStdString()); });
  connect(CenterEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Model.SetCenterName(t.toStdString()); });
  connect(RightEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Model.SetRightName(t.toStdString()); });
  namesForm->addRow("Слева", LeftEdit);
  namesForm->addRow("На оси", CenterEdit);
  namesForm->addRow("Справа", RightEdit);
  layout->addWidget(names);

  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // When Ok() answers false the dialog stays open with the edits in place.
    if (Model.Ok(Ui)) accept();
  });
  adjustSize();
  PlaceDialog(this, TDialogPlace::AtMouse());
}

// Escape and the window's close button arrive here too. The model restores the street before the
// base class hides the window and emits its signals, so listeners already see the old state.
void TAxisEditorForm::reject() {
  Model.Cancel();
  QDialog::reject();
}

void TAxisEditorForm::ShowColor() {
  // name() gives the colour as "#rrggbb", which a style sheet accepts; pure red becomes "#ff0000".
  ColorButton->setStyleSheet(
      QString("background-color: %1; border: 1px solid gray;").arg(UiColorToQColor(Model.Color()).name()));
}

void TAxisEditorForm::ChooseColor() {
  TUiColor c = Model.Color();
  std::string custom = RegReadString(regkeys::CustomColors, regkeys::List);
  const bool ok = Ui.ChooseColor(c, custom);
  // Stored before the result is checked, so changes to the custom colours survive even when the
  // colour itself is cancelled.
  RegWriteString(regkeys::CustomColors, regkeys::List, custom);
  if (!ok) return;
  Model.SetColor(c);
  ShowColor();
}

}  // namespace ulitsa
