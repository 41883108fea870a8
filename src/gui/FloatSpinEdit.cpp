/*
 * Edits a number by typing or by stepping single digits, with one model holding the value for
 * both. Typed text goes into the model, while a spin click changes the model first and then
 * rewrites the text from it. Both ways end in ValueChanged, but a value set by code emits nothing.
 * The dialog passes those signals on to a second model of its own, which is also told about OK and
 * Cancel.
 */
#include "gui/FloatSpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/DialogButtons.h"
#include "gui/InputForms.h"

namespace ulitsa {

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent) : QLineEdit(parent) {
  ShowValue();
  // textEdited fires for the user's edits but not for setText, so ShowValue cannot loop back into
  // the model.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (Model.TextChanged(text.toStdString())) emit ValueChanged(Model.Value());
  });
  RebuildButtons();
}

void TFloatSpinEdit::SetIntSpins(int n) {
  Model.SetIntSpins(n);
  RebuildButtons();
}

void TFloatSpinEdit::SetFraSpins(int n) {
  Model.SetFraSpins(n);
  ShowValue();
  RebuildButtons();
}

void TFloatSpinEdit::SetValue(double v) {
  Model.SetValue(v);
  ShowValue();
}

void TFloatSpinEdit::ShowValue() { setText(QString::fromStdString(Model.Text())); }

QToolButton* TFloatSpinEdit::SpinButton(int index, bool up) const {
  const auto& list = up ? Ups : Downs;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

// Replaces every spin button, so pointers got earlier from SpinButton become invalid. The down
// half takes the odd pixel: at height 25 the up button covers rows 0 to 11, and the down button
// starts at 12 and is 13 high.
void TFloatSpinEdit::RebuildButtons() {
  for (QToolButton* b : Ups) delete b;
  for (QToolButton* b : Downs) delete b;
  Ups.clear();
  Downs.clear();
  const int h = height();
  const std::vector<TFloatSpinModel::TButton> buttons = Model.Buttons(width(), h);
  for (const TFloatSpinModel::TButton& button : buttons) {
    for (bool up : {true, false}) {
      auto* b = new QToolButton(this);
      b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setCursor(Qt::ArrowCursor);
      const int top = up ? 0 : h / 2;
      b->setGeometry(button.Left, top, button.Width, up ? h / 2 : h - h / 2);
      // Copied into the lambda, because the button list is gone by the time a click comes.
      const double step = button.Step;
      connect(b, &QToolButton::clicked, this, [this, step, up] {
        if (!Model.Spin(step, up)) return;
        ShowValue();
        emit ValueChanged(Model.Value());
      });
      // Children added to an already visible widget stay hidden until shown.
      b->show();
      (up ? Ups : Downs).push_back(b);
    }
  }
  // The text area ends before the buttons.
  setTextMargins(0, 0, width() - Model.TextAreaWidth(width(), h), 0);
}

void TFloatSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();  // the dialog's default button
    return;
  }
  const QString text = event->text();
  // Keys without text, such as the arrows, skip the check; one refused character drops the whole
  // key press.
  if (!text.isEmpty()) {
    for (char32_t c : text.toUcs4())
      if (!TFloatSpinModel::AcceptsChar(c)) {
        QApplication::beep();
        event->accept();
        return;
      }
  }
  QLineEdit::keyPressEvent(event);
}

void TFloatSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  RebuildButtons();
}

// ---- number dialog ----

TFloatSpinForm::TFloatSpinForm(const TDialogPlace& place, const std::string& caption,
                               std::function<void(double)> onChange, double value, int intSpins, int fraSpins,
                               QWidget* parent)
    : QDialog(parent), Model(std::move(onChange), value) {
  setObjectName("FloatSpinForm");
  setWindowTitle(QString::fromStdString(caption));
  auto* layout = new QVBoxLayout(this);
  FloatSpinEdit = new TFloatSpinEdit(this);
  FloatSpinEdit->setObjectName("FloatSpinEdit");
  FloatSpinEdit->SetIntSpins(intSpins);
  FloatSpinEdit->SetFraSpins(fraSpins);
  // Set before the connection below, and SetValue emits nothing anyway, so opening the dialog
  // reports no change.
  FloatSpinEdit->SetValue(value);
  FloatSpinEdit->setMinimumWidth(120 + 24 * (intSpins + fraSpins));
  FloatSpinEdit->selectAll();
  layout->addWidget(FloatSpinEdit);
  connect(FloatSpinEdit, &TFloatSpinEdit::ValueChanged, this, [this](double v) { Model.Changed(v); });
  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  adjustSize();
  // Placement reads the window's size, so it follows adjustSize.
  PlaceDialog(this, place);
}

void TFloatSpinForm::accept() {
  Model.Ok();
  QDialog::accept();
}

// The Cancel button and Escape both end here, so the model hears of either before exec returns.
void TFloatSpinForm::reject() {
  Model.Cancel();
  QDialog::reject();
}

bool TFloatSpinForm::Execute(const TDialogPlace& place, const std::string& caption,
                             const std::function<void(double)>& onChange, double value, int intSpins, int fraSpins,
                             QWidget* parent) {
  return ExecModal<TFloatSpinForm>(place, caption, onChange, value, intSpins, fraSpins, parent);
}

}  // namespace ulitsa
