/*
 * Shows which folder belongs to a chosen purpose and lets the user point the purpose to another
 * folder. A change of the combo box looks the folder up through GetDirectory, and the button asks
 * the picker and hands its answer to SetDirectory at once, so there is no OK step. TQtDirectoryUi
 * opens the same dialog when the directory facility asks for a folder.
 */
#include "session/ui/DirectoryForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

#include "gui/QtFormPos.h"

namespace ulitsa {

TDirectoryForm::TDirectoryForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), picker_([](QWidget* p, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(p, title, start);
      }) {
  setObjectName("DirectoryForm");
  setWindowTitle("Каталоги");

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Назначение:", this), 0, 0);
  DirNamesBox = new QComboBox(this);
  DirNamesBox->setObjectName("DirNamesBox");
  DirNamesBox->setMinimumContentsLength(40);
  layout->addWidget(DirNamesBox, 0, 1, 1, 2);
  layout->addWidget(new QLabel("Расположение:", this), 1, 0);
  DirEdit = new QLineEdit(this);
  DirEdit->setObjectName("DirEdit");
  DirEdit->setReadOnly(true);
  layout->addWidget(DirEdit, 1, 1);
  DirSB = new QToolButton(this);
  DirSB->setObjectName("DirSB");
  DirSB->setText("...");
  layout->addWidget(DirSB, 1, 2);
  layout->setColumnStretch(1, 1);

  for (const std::string& purpose : DirectoryPurposes()) DirNamesBox->addItem(QString::fromStdString(purpose));
  // The first item added to an empty combo box becomes current by itself, so the choice is cleared
  // here; the handler is connected afterwards and does not run for it.
  DirNamesBox->setCurrentIndex(-1);
  connect(DirNamesBox, &QComboBox::currentIndexChanged, this, [this] { DirNamesBoxChange(); });
  connect(DirSB, &QToolButton::clicked, this, [this] { DirSBClick(); });

  adjustSize();
  if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Comes after the centring, which would otherwise overwrite a position restored here.
  LoadFormPos(this);
}

void TDirectoryForm::SelectPurpose(const QString& purpose) {
  int index = DirNamesBox->findText(purpose);
  if (index < 0) {
    DirNamesBox->addItem(purpose);
    index = DirNamesBox->count() - 1;
  }
  // setCurrentIndex emits nothing when the index stays the same, so the folder is then shown by a
  // direct call; this looks it up again even for the purpose already selected.
  if (index == DirNamesBox->currentIndex())
    DirNamesBoxChange();
  else
    DirNamesBox->setCurrentIndex(index);
}

QString TDirectoryForm::Purpose() const { return DirNamesBox->currentText(); }

void TDirectoryForm::DirNamesBoxChange() {
  if (DirNamesBox->currentIndex() < 0) {
    DirEdit->clear();
    return;
  }
  DirEdit->setText(QString::fromStdString(GetDirectory(Purpose().toStdString())));
}

void TDirectoryForm::DirSBClick() {
  if (DirNamesBox->currentIndex() < 0) return;
  QString folder = picker_(this, Purpose(), DirEdit->text());
  // A cancelled picker must not store an empty folder for the purpose.
  if (folder.isEmpty()) return;
  DirEdit->setText(folder);
  SetDirectory(Purpose().toStdString(), folder.toStdString());
}

void TDirectoryForm::Execute(const QString& purpose, QWidget* parent) {
  TDirectoryForm form(parent);
  form.SelectPurpose(purpose);
  form.exec();
}

void TQtDirectoryUi::ShowMessage(const std::string& text) {
  QMessageBox::warning(parent_, QGuiApplication::applicationDisplayName(), QString::fromStdString(text));
}

void TQtDirectoryUi::ChooseDirectory(const std::string& purpose) {
  TDirectoryForm::Execute(QString::fromStdString(purpose), parent_);
}

}  // namespace ulitsa
