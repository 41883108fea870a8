/*
 * Builds four option dialogs, each a set of controls over a model that does the reading and
 * writing. A constructor creates the controls, fills them from the model and connects the handlers
 * that pass user changes back. The dialogs differ in when a change counts: general options and
 * info cells are applied at once and OK just closes, drawing options are applied at once but put
 * back by reject, and passport data is written when OK is clicked.
 */
#include "session/ui/OptionsForms.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/DialogButtons.h"
#include "gui/QtText.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

// Creates a child widget with its object name. The requires test lets one template serve types
// without setText, such as QSpinBox and QListWidget, for which the text is ignored.
template <class T>
T* Named(QWidget* parent, const char* name, const char* text = nullptr) {
  auto* w = new T(parent);
  w->setObjectName(name);
  if constexpr (requires { w->setText(QString()); })
    if (text) w->setText(text);
  return w;
}

}  // namespace

// ---- options ----

TMiscOptionsForm::TMiscOptionsForm(IMiscOptionsHost& host, QWidget* parent) : QDialog(parent), Model(host) {
  setObjectName("MiscOptionsForm");
  setWindowTitle("Настройки разные");
  auto* layout = new QVBoxLayout(this);
  SelectedPolygonHatchBox = Named<QCheckBox>(this, "SelectedPolygonHatchBox", "Штриховка выбранных полигонов");
  layout->addWidget(SelectedPolygonHatchBox);

  auto* autoSave = new QHBoxLayout;
  autoSave->addWidget(new QLabel("Интервал автосохранения", this));
  AutoSaveSpinEdit = Named<QSpinBox>(this, "AutoSaveSpinEdit");
  // The range must be set before the value below, because a spin box clamps to the range it has at
  // that moment.
  AutoSaveSpinEdit->setRange(TMiscOptionsModel::kMinAutoSaveMinutes, TMiscOptionsModel::kMaxAutoSaveMinutes);
  autoSave->addWidget(AutoSaveSpinEdit);
  autoSave->addStretch(1);
  layout->addLayout(autoSave);

  auto* video = new QGroupBox("Способ открытия видеофайлов", this);
  auto* videoLayout = new QVBoxLayout(video);
  FVideoReadOnlyCB = Named<QCheckBox>(video, "FVideoReadOnlyCB", "Без настроек");
  videoLayout->addWidget(FVideoReadOnlyCB);
  layout->addWidget(video);

  auto* connectBox = new QGroupBox("Присоединение точек с 'Shift' ом", this);
  auto* connectLayout = new QVBoxLayout(connectBox);
  SuperConnectRB = Named<QCheckBox>(connectBox, "SuperConnectRB", "Разрешить постоянно");
  SuperConnectRB_Temp = Named<QCheckBox>(connectBox, "SuperConnectRB_Temp", "Разрешить на один сеанс");
  connectLayout->addWidget(SuperConnectRB);
  connectLayout->addWidget(SuperConnectRB_Temp);
  layout->addWidget(connectBox);

  QPushButton* none = nullptr;
  AddOkCancelRow(this, layout, OkButton, none, "Ok", false);
  // Nothing is left to write here: each control has already passed its change to the model.
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

  const TMiscOptionsModel::TState s = Model.State();
  SelectedPolygonHatchBox->setChecked(s.SelectedPolygonHatch);
  AutoSaveSpinEdit->setValue(s.AutoSaveMinutes);
  FVideoReadOnlyCB->setChecked(s.FVideoReadOnly);
  SuperConnectRB->setChecked(s.SuperConnect);
  SuperConnectRB_Temp->setChecked(s.SuperConnectSession);

  // Connected after the controls show the state, so that showing it changes nothing.
  connect(SelectedPolygonHatchBox, &QCheckBox::clicked, this, [this](bool on) { Model.SetSelectedPolygonHatch(on); });
  // Unlike clicked, valueChanged also fires for changes made by the program, so this connection
  // must stay below the setValue call. Typing 15 normally applies 1 first and then 15, since both
  // lie within the range.
  connect(AutoSaveSpinEdit, &QSpinBox::valueChanged, this, [this](int m) { Model.SetAutoSaveMinutes(m); });
  connect(FVideoReadOnlyCB, &QCheckBox::clicked, this, [this](bool on) { Model.SetFVideoReadOnly(on); });
  connect(SuperConnectRB, &QCheckBox::clicked, this, [this](bool on) {
    Model.SetSuperConnect(on);
    // SetSuperConnect has already given the running session the same state, so this just brings
    // the other box into line. setChecked does not emit clicked, so SetSuperConnectSession is not
    // called a second time. The session box has no such effect on the permanent one.
    SuperConnectRB_Temp->setChecked(on);
  });
  connect(SuperConnectRB_Temp, &QCheckBox::clicked, this, [this](bool on) { Model.SetSuperConnectSession(on); });
}

void TMiscOptionsForm::Execute(IMiscOptionsHost& host, QWidget* parent) { ExecModal<TMiscOptionsForm>(host, parent); }

// ---- drawing options ----

TMiscDrawOptionsForm::TMiscDrawOptionsForm(TStreetStructure& street, std::function<void()> refresh, QWidget* parent)
    : QDialog(parent), Model(street, std::move(refresh)),
      Picker([](QWidget* p, const QColor& c) -> std::optional<QColor> {
        QColor chosen = QColorDialog::getColor(c, p);
        // QColorDialog reports a cancelled choice as an invalid colour.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
      }) {
  setObjectName("MiscDrawOptionsForm");
  setWindowTitle("MiscDrawOptionsForm");
  auto* layout = new QVBoxLayout(this);
  auto group = [&](const char* title) {
    auto* box = new QGroupBox(title, this);
    layout->addWidget(box);
    return box;
  };

  // A group of radio buttons, one per (object name, caption), top to bottom.
  auto radios = [&](const char* title, std::initializer_list<std::pair<const char*, const char*>> buttons) {
    // Radio buttons exclude each other among the children of one parent, so each group needs its
    // own box as parent; with the dialog as parent, choosing a stop style would clear the edge
    // choice.
    QGroupBox* box = group(title);
    auto* boxLayout = new QVBoxLayout(box);
    std::vector<QRadioButton*> made;
    for (const auto& [name, text] : buttons) {
      made.push_back(Named<QRadioButton>(box, name, text));
      boxLayout->addWidget(made.back());
    }
    return made;
  };
  std::vector<QRadioButton*> rb = radios("Границы полигонов", {{"NoEdgesRB", "Не обводить"},
                                                               {"UpdateDiffTagEdgesRB", "Обводить разные"},
                                                               {"UpdateAllEdgesRB", "Обводить все"}});
  // The positions follow the order of the list passed to radios, so reordering the captions means
  // changing these indices too.
  NoEdgesRB = rb[0];
  UpdateDiffTagEdgesRB = rb[1];
  UpdateAllEdgesRB = rb[2];
  rb = radios("Остановки", {{"StopsYellowSolidRB", "Желтые сплошные"}, {"StopsRedLinesRB", "Красные линиями"}});
  StopsYellowSolidRB = rb[0];
  StopsRedLinesRB = rb[1];
  rb = radios("Проезжая часть", {{"RWWhiteRB", "Белая"}, {"RWGrayRB", "Серая"}});
  RWWhiteRB = rb[0];
  RWGrayRB = rb[1];

  QGroupBox* signs = group(" Знаки ");
  auto* signsLayout = new QFormLayout(signs);
  ZnakScaleEdit = Named<QLineEdit>(signs, "ZnakScaleEdit");
  signsLayout->addRow("Масштаб, %", ZnakScaleEdit);
  ZnakTxtLabelsCB = Named<QCheckBox>(signs, "ZnakTxtLabelsCB", "Подписи знаков");
  signsLayout->addRow(ZnakTxtLabelsCB);

  QGroupBox* sizes = group("Размеры");
  auto* sizesLayout = new QFormLayout(sizes);
  RazmerScaleEdit = Named<QLineEdit>(sizes, "RazmerScaleEdit");
  sizesLayout->addRow("Масштаб, %", RazmerScaleEdit);
  RazmerRoundEdit = Named<QLineEdit>(sizes, "RazmerRoundEdit");
  sizesLayout->addRow("Округление", RazmerRoundEdit);
  RazmerColorShape = Named<QPushButton>(sizes, "RazmerColorShape");
  // A push button in a dialog is an auto-default one unless told otherwise, and Enter in an edit
  // could then open the colour choice.
  RazmerColorShape->setAutoDefault(false);
  RazmerColorShape->setFixedSize(48, 20);
  sizesLayout->addRow("Цвет", RazmerColorShape);

  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  OkButton->setAutoDefault(false);
  OkButton->setDefault(false);  // Enter in an edit does not close the window
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

  // The controls show the options before any change handler is connected.
  const TDrawSwitches s = Model.Switches();
  (s.Edges == TEdgeMode::All        ? UpdateAllEdgesRB
   : s.Edges == TEdgeMode::DiffTags ? UpdateDiffTagEdgesRB
                                    : NoEdgesRB)
      ->setChecked(true);
  (s.StopsYellow ? StopsYellowSolidRB : StopsRedLinesRB)->setChecked(true);
  (s.RWWhite ? RWWhiteRB : RWGrayRB)->setChecked(true);
  ZnakTxtLabelsCB->setChecked(s.ZnakTxtLabels);
  ZnakScaleEdit->setText(Q(Model.ZnakScaleText()));
  RazmerScaleEdit->setText(Q(Model.RazmerScaleText()));
  RazmerRoundEdit->setText(Q(Model.RazmerRoundText()));
  ShowColor();

  // The clicked signal comes once, from the button pressed. With toggled, a switch from one radio
  // button to another would run the handler twice, for the one cleared and the one set, and store
  // and redraw twice.
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{NoEdgesRB, UpdateDiffTagEdgesRB, UpdateAllEdgesRB, StopsYellowSolidRB,
                                               StopsRedLinesRB, RWWhiteRB, RWGrayRB, ZnakTxtLabelsCB})
    connect(b, &QAbstractButton::clicked, this, [this] { SwitchesClick(); });
  // textEdited fires for the user's typing but not for setText. The result is ignored on purpose
  // of typing: changing 100 to 80 may pass through 10, 1, an empty text and 8; the numbers are
  // applied as they come, and the empty text leaves the last one in force.
  connect(ZnakScaleEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { Model.SetZnakScaleText(t.toStdString()); });
  connect(RazmerScaleEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { Model.SetRazmerScaleText(t.toStdString()); });
  connect(RazmerRoundEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { Model.SetRazmerRoundText(t.toStdString()); });
  connect(RazmerColorShape, &QPushButton::clicked, this, [this] {
    const uint32_t c = Model.RazmerColor();
    // Takes the channels out of the ARGB value and drops the alpha: 0xFF336699 gives red 0x33,
    // green 0x66 and blue 0x99.
    std::optional<QColor> chosen = Picker(this, QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    if (!chosen) return;
    Model.SetRazmerColor(static_cast<uint8_t>(chosen->red()), static_cast<uint8_t>(chosen->green()),
                         static_cast<uint8_t>(chosen->blue()));
    ShowColor();
  });
}

void TMiscDrawOptionsForm::SwitchesClick() {
  // Collects the state of all the buttons, whichever was clicked, because the model takes the
  // switches as one set; a field left out here would be written with its default.
  TDrawSwitches s;
  s.Edges = UpdateAllEdgesRB->isChecked()       ? TEdgeMode::All
            : UpdateDiffTagEdgesRB->isChecked() ? TEdgeMode::DiffTags
                                                : TEdgeMode::None;
  s.StopsYellow = StopsYellowSolidRB->isChecked();
  s.RWWhite = RWWhiteRB->isChecked();
  s.ZnakTxtLabels = ZnakTxtLabelsCB->isChecked();
  Model.SetSwitches(s);
}

void TMiscDrawOptionsForm::ShowColor() {
  const uint32_t c = Model.RazmerColor();
  // The mask removes the alpha, and padding to six hex digits keeps the style sheet colour valid:
  // 0xFF000A0B becomes #000a0b, not #a0b, which would be read as another colour.
  RazmerColorShape->setStyleSheet(
      QString("background-color: #%1; border: 1px solid black;").arg(c & 0xFFFFFF, 6, 16, QChar('0')));
}

void TMiscDrawOptionsForm::accept() {
  Model.Ok();
  QDialog::accept();
}

// Escape and the window's close button also end in reject, so they undo the changes just as Cancel
// does. The model is restored before the window closes.
void TMiscDrawOptionsForm::reject() {
  Model.Cancel();
  QDialog::reject();
}

bool TMiscDrawOptionsForm::Execute(TStreetStructure& street, std::function<void()> refresh, QWidget* parent) {
  return ExecModal<TMiscDrawOptionsForm>(street, std::move(refresh), parent);
}

// ---- passport data ----

TMiscValuesForm::TMiscValuesForm(TStreetStructure& street, QWidget* parent) : QDialog(parent), Model(street) {
  setObjectName("MiscValuesForm");
  setWindowTitle("Данные для паспорта");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const auto& fields = TPassportDataModel::Fields();
  const std::vector<std::string> values = Model.Values();
  // Object names by position, matched to Fields() by index. The array has nine entries, so a field
  // added there needs a name here at the same place, or the loop reads past the end.
  static const char* const kNames[] = {"StreetNameEdit", "StreetStartEdit", "StreetFinishEdit",
                                       "CodeGIVCEdit",   "CodeBTIEdit",     "PasspNumberEdit",
                                       "CategoryVNEdit", "GroupGOSTEdit",   "CategoryCleaningEdit"};
  for (size_t i = 0; i < fields.size(); ++i) {
    auto* edit = Named<QLineEdit>(this, kNames[i]);
    edit->setText(Q(values[i]));
    edit->setMinimumWidth(300);
    form->addRow(fields[i].Caption, edit);
    Edits.push_back(edit);
  }
  layout->addLayout(form);
  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, [this] {
    std::vector<std::string> edited;
    // Edits was filled in the order of Fields(), which is the order in which the model expects the
    // values. Leaving the dialog without OK skips this handler, so the street keeps its data.
    for (QLineEdit* e : Edits) edited.push_back(e->text().toStdString());
    Model.Ok(edited);
    accept();
  });
}

bool TMiscValuesForm::Execute(TStreetStructure& street, QWidget* parent) {
  return ExecModal<TMiscValuesForm>(street, parent);
}

// ---- info cell visibility ----

TInfoActionStateForm::TInfoActionStateForm(IInfoCellList& cells, QWidget* parent) : QDialog(parent), Model(cells) {
  setObjectName("InfoActionStateForm");
  setWindowTitle("Строка состояния");
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  CategoriesList = Named<QListWidget>(this, "CategoriesList");
  CellsList = Named<QListWidget>(this, "CellsList");
  lists->addWidget(CategoriesList, 1);
  lists->addWidget(CellsList, 2);
  layout->addLayout(lists, 1);
  QPushButton* none = nullptr;
  AddOkCancelRow(this, layout, OkButton, none, "Ok", false);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

  // Adding items selects none of them, so the list of cells stays empty until a category becomes
  // current and ShowCells runs.
  for (const std::string& c : Model.Categories()) CategoriesList->addItem(Q(c));
  connect(CategoriesList, &QListWidget::currentRowChanged, this, [this] { ShowCells(); });
  connect(CellsList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // The item carries the cell's index in the whole list, which is not its row: when a category
    // holds cells 2 and 5, ticking its second row passes 5.
    Model.SetChecked(item->data(Qt::UserRole).toULongLong(), item->checkState() == Qt::Checked);
  });
  resize(480, 320);
}

void TInfoActionStateForm::ShowCells() {
  // The items belong to the list from their creation, so setting the check state would raise
  // itemChanged and store a visibility nobody chose. At that point the index is not yet set and
  // would read as 0, so the wrong cell would be changed.
  QSignalBlocker block(CellsList);
  CellsList->clear();
  QListWidgetItem* current = CategoriesList->currentItem();
  if (!current) return;
  // The text shown for the category is also the key of the lookup, so it must stay exactly as
  // Categories() returned it.
  for (const TInfoCellVisibilityModel::TRow& row : Model.Rows(current->text().toStdString())) {
    auto* item = new QListWidgetItem(Q(row.Caption), CellsList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(row.Checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, static_cast<qulonglong>(row.Index));
  }
}

void TInfoActionStateForm::Execute(IInfoCellList& cells, QWidget* parent) {
  ExecModal<TInfoActionStateForm>(cells, parent);
}

}  // namespace ulitsa
