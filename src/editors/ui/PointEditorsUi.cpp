/*
 * Opens modal windows over one parent and hands the user's answer back through reference
 * parameters, with the boolean result telling whether there is an answer. The colour question is
 * passed on to the shared colour chooser, while fonts are translated to and from a set of style
 * bits. The anchor dialog keeps its choice to itself until the caller reads it after Ok, so a
 * cancelled window leaves the caller's values as they were.
 */
#include "editors/ui/PointEditorsUi.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/ui/QtColorChooser.h"
#include "render/FontLibrary.h"

namespace ulitsa {

TTextAlignDialog::TTextAlignDialog(uint8_t align, QWidget* parent) : QDialog(parent), Align_(align) {
  setWindowTitle(QString::fromUtf8("Привязка"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int tag = 0; tag < 9; ++tag) {
    auto* b = new QToolButton(this);
    b->setCheckable(true);
    b->setFixedSize(32, 32);
    b->setObjectName(QString("Align%1").arg(tag));
    // An align above 8 matches no tag: no button is shown pressed, and Ok returns that value
    // unchanged.
    b->setChecked(tag == align);
    connect(b, &QToolButton::clicked, this, [this, tag] { Press(tag); });
    grid->addWidget(b, tag / 3, tag % 3);
    Buttons_[static_cast<size_t>(tag)] = b;
  }
  layout->addLayout(grid);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

void TTextAlignDialog::Press(int tag) {
  Align_ = static_cast<uint8_t>(tag);
  // A click on the pressed button toggles it off by itself, so the loop sets all nine states again
  // and keeps exactly one pressed.
  for (int i = 0; i < 9; ++i) Buttons_[static_cast<size_t>(i)]->setChecked(i == tag);
}

bool TQtPointEditorsUi::Confirm(const std::string& question) {
  return QMessageBox::question(Parent, "Ulitsa", QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TQtPointEditorsUi::ChooseColor(TUiColor& color, std::string& customColors) {
  return ChooseUiColor(Parent, color, customColors);
}

bool TQtPointEditorsUi::ChooseFont(std::string& name, uint8_t& style) {
  QFont initial(QString::fromStdString(name), 32);
  initial.setBold(style & fsBold);
  initial.setItalic(style & fsItalic);
  initial.setUnderline(style & fsUnderline);
  initial.setStrikeOut(style & fsStrikeOut);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, initial, Parent, QString::fromUtf8("Шрифт"), QFontDialog::ScalableFonts);
  if (!ok) return false;
  name = f.family().toStdString();
  // The byte is rebuilt from these four flags, so other bits that came in with style are dropped.
  style = static_cast<uint8_t>((f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) |
                               (f.underline() ? fsUnderline : 0) | (f.strikeOut() ? fsStrikeOut : 0));
  return true;
}

bool TQtPointEditorsUi::ChooseTextAlign(uint8_t& align) {
  TTextAlignDialog dialog(align, Parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  align = dialog.Align();
  return true;
}

}  // namespace ulitsa
