/*
 * Edits one design line through a model, with number, style and colour controls on one page and
 * the street's named styles on the other. The controls are filled before they are connected, so
 * filling them writes nothing to the line. Which page is open when OK is pressed matters, since
 * accept() reports it to the model together with the other selected lines. The last function opens
 * the dialog for the road editors and blocks until it closes.
 */
#include "editors/ui/DesignLineForm.h"

#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editors/ui/QtColorChooser.h"
#include "editors/ui/RoadObjectEditors.h"
#include "gui/DialogButtons.h"
#include "gui/QtText.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

QDoubleSpinBox* NumberEdit(QWidget* parent, double value) {
  auto* e = new QDoubleSpinBox(parent);
  e->setDecimals(2);
  // The range must be set before the value: the default one starts at 0 and would turn an offset
  // of -0.5 into 0. The box shows 0.333 as 0.33, but the line keeps its own number until the field
  // changes.
  e->setRange(-100, 100);
  e->setSingleStep(0.05);
  e->setValue(value);
  return e;
}

}  // namespace

TDesignLineEditorForm::TDesignLineEditorForm(TDesignLineEditModel& model, std::vector<TDesignLineItem*> selected,
                                             IEditorModuleUi& ui, QWidget* parent)
    : QDialog(parent), Model_(model), Selected_(std::move(selected)), Ui_(ui) {
  setObjectName("TDesignLineEditorForm");
  setWindowTitle("Оформит.линия");
  auto* top = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  top->addWidget(Pages);
  auto* standard = new QWidget(Pages);
  auto* form = new QFormLayout(standard);
  TDesignLineItem& line = Model_.Line();
  WidthEdit = NumberEdit(standard, line.Width);
  PeriodEdit = NumberEdit(standard, line.Period);
  DispEdit = NumberEdit(standard, line.Disp);
  StyleBox = new QComboBox(standard);
  for (const std::string& name : TDesignLineItem::StyleNames()) StyleBox->addItem(Q(name));
  // A style number outside the list shows the first entry; the line's own number is left alone.
  StyleBox->setCurrentIndex(line.Style >= 0 && line.Style < StyleBox->count() ? line.Style : 0);
  ColorButton = new QPushButton(standard);
  // Push buttons in a dialog are auto-default; without this, Enter could open the colour dialog
  // instead of pressing OK.
  ColorButton->setAutoDefault(false);
  form->addRow("Ширина", WidthEdit);
  form->addRow("Период", PeriodEdit);
  form->addRow("Смещение", DispEdit);
  form->addRow("Стиль", StyleBox);
  form->addRow("Цвет", ColorButton);
  Pages->addTab(standard, "Стандартные");
  StylesList = new QListWidget(Pages);
  const auto names = Model_.StyleNames();
  for (const std::string& name : names) StylesList->addItem(Q(name));
  Pages->addTab(StylesList, "Дополнительные");
  if (Model_.OpensOnStylesPage()) {
    Pages->setCurrentIndex(1);
    for (int i = 0; i < StylesList->count(); ++i)
      if (StylesList->item(i)->text() == Q(line.ExtStyle)) StylesList->setCurrentRow(i);
  }
  AddOkCancelRow(this, top, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  ShowColor();

  AskColor = [this](TUiColor& c) {
    // The custom colours are written back only when a colour was accepted.
    std::string custom = RegReadString("CustomColors", "List");
    const bool ok = ChooseUiColor(this, c, custom);
    if (ok) RegWriteString("CustomColors", "List", custom);
    return ok;
  };
  connect(WidthEdit, &QDoubleSpinBox::valueChanged, this, [this](double v) { Model_.SetWidth(v); });
  connect(PeriodEdit, &QDoubleSpinBox::valueChanged, this, [this](double v) { Model_.SetPeriod(v); });
  connect(DispEdit, &QDoubleSpinBox::valueChanged, this, [this](double v) { Model_.SetDisp(v); });
  connect(StyleBox, &QComboBox::currentIndexChanged, this, [this](int i) { Model_.SetStyle(i); });
  connect(StylesList, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    // An empty name means that no row is current; storing it would wipe the line's style.
    if (!name.isEmpty()) Model_.SetExtStyle(name.toStdString());
  });
  connect(ColorButton, &QPushButton::clicked, this, [this] {
    const TColor c = Model_.Line().Color;
    TUiColor chosen = UiRgb(ColorR(c), ColorG(c), ColorB(c));
    // AskColor is looked up at each click, so a replacement set after construction takes effect.
    if (!AskColor(chosen)) return;
    // Each cast keeps the low byte after the shift: 0x336699 is passed on as 0x33, 0x66, 0x99.
    Model_.SetColor(static_cast<uint8_t>(chosen >> 16), static_cast<uint8_t>(chosen >> 8),
                    static_cast<uint8_t>(chosen));
    ShowColor();
  });
}

void TDesignLineEditorForm::ShowColor() {
  const TColor c = Model_.Line().Color;
  ColorButton->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(ColorR(c)).arg(ColorG(c)).arg(ColorB(c)));
}

void TDesignLineEditorForm::accept() {
  // The question goes in as a callback, so it appears only if the model calls it.
  Model_.Accept(Pages->currentIndex() == 1, Selected_,
                [this] { return Ui_.Confirm("Установить для остальных выбранных?"); });
  QDialog::accept();
}

void TDesignLineEditorForm::reject() {
  Model_.Reject();
  QDialog::reject();
}

void TQtRoadEditorsUi::EditDesignLine(TDesignLineEditModel& model, const std::vector<TDesignLineItem*>& selected) {
  // The cast picks one route to the common UI interface, as this object serves several editors.
  // The form holds references to the model and to this object, which is fine because exec()
  // returns before either goes away.
  TDesignLineEditorForm form(model, selected, static_cast<IDesignEditorUi&>(*this), Parent);
  form.move(QCursor::pos());
  form.exec();
}

}  // namespace ulitsa
