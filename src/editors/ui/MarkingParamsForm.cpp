/*
 * Edits a street's line-marking table and its arrow, island and zebra settings through a model
 * holding a working copy, which accept() hands over. On the lines page, choosing a row moves the
 * model's selection and refills the fields, and typing in a field writes to the model. The fields
 * are connected to signals that only user input raises, so refilling them does not write back.
 * After the table itself is replaced, as by a template, FillNames() must run before ShowFields().
 * The other page has no such cycle: its controls write directly to Model_.Other.
 */
#include "editors/ui/MarkingParamsForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Error.h"
#include "gui/DialogButtons.h"
#include "gui/QtText.h"

namespace ulitsa {

namespace {

// The dialog offers files matching the pattern in parentheses; the text before it is only the
// label.
const char* const kTemplateFilter = "*.LnRazmet (*.LnRazmet)";

}  // namespace

TMarkingParamsForm::TMarkingParamsForm(TStreetStructure& street, QWidget* parent)
    : QDialog(parent), PictureDialog(this, "PictureDialog"), OpenTemplateDialog(this, "OpenTemplateDialog"),
      SaveTemplateDialog(this, "SaveTemplateDialog"), Model_(street) {
  setObjectName("MarkingParamsForm");
  setWindowTitle("Параметры разметки");
  // The default handler can be replaced after construction, since it is looked up each time an
  // error is shown.
  ShowError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  PictureDialog.Filter = "Bitmaps (*.bmp)";
  OpenTemplateDialog.Filter = kTemplateFilter;
  SaveTemplateDialog.Filter = kTemplateFilter;
  SaveTemplateDialog.DefaultExt = kLnRazmetExtension;

  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  auto* lines = new QWidget(Pages);
  auto* other = new QWidget(Pages);
  Pages->addTab(lines, "Линии разметки");
  Pages->addTab(other, "Прочие");
  layout->addWidget(Pages);
  BuildLinesPage(lines);
  BuildOtherPage(other);
  AddOkCancelRow(this, layout, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

  // FillNames() blocks the list's signals, so selecting the row does not fill the fields;
  // ShowFields() has to be called as well.
  FillNames();
  ShowFields();
}

void TMarkingParamsForm::BuildLinesPage(QWidget* page) {
  auto* row = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  NamesList = new QListWidget(page);
  NamesList->setObjectName("NamesList");
  left->addWidget(NamesList, 1);
  OpenTemplateButton = new QPushButton("Открыть заготовку", page);
  OpenTemplateButton->setObjectName("OpenTemplateButton");
  SaveTemplateButton = new QPushButton("Сохранить как заготовку", page);
  SaveTemplateButton->setObjectName("SaveTemplateButton");
  left->addWidget(OpenTemplateButton);
  left->addWidget(SaveTemplateButton);
  row->addLayout(left);

  ParamsBox = new QGroupBox("Параметры линии", page);
  ParamsBox->setObjectName("ParamsBox");
  auto* form = new QFormLayout(ParamsBox);
  const auto edit = [&](const char* name) {
    auto* e = new QLineEdit(ParamsBox);
    e->setObjectName(name);
    return e;
  };
  TextureEdit = edit("TextureEdit");
  TextureButton = new QToolButton(ParamsBox);
  TextureButton->setObjectName("TextureButton");
  TextureButton->setText("...");
  auto* texture = new QHBoxLayout;
  texture->addWidget(TextureEdit, 1);
  texture->addWidget(TextureButton);
  form->addRow("Текстура", texture);
  TexturePreview = new QLabel(ParamsBox);
  TexturePreview->setObjectName("TexturePreview");
  // This minimum is also the size to which ShowPreview() scales the picture, so changing it
  // changes both.
  TexturePreview->setMinimumSize(128, 32);
  form->addRow("", TexturePreview);
  PeriodEdit = edit("PeriodEdit");
  Disp1Edit = edit("Disp1Edit");
  Disp2Edit = edit("Disp2Edit");
  DescriptionEdit = edit("DescriptionEdit");
  SqCoeffEdit = edit("SqCoeffEdit");
  form->addRow("Период", PeriodEdit);
  form->addRow("Смещение1", Disp1Edit);
  form->addRow("Смещение2", Disp2Edit);
  form->addRow("Описание линии", DescriptionEdit);
  form->addRow("Коеффициент площади", SqCoeffEdit);
  // The order is that of TMarkingParamsModel::TFlag, because the index is cast to that type below
  // and also picks the entry of Flags in ShowFields(). Reorder them only together.
  const char* flags[4] = {"Целое количество периодов", "Желтая", "Пластик", "Считать количество объектов"};
  for (int i = 0; i < 4; ++i) {
    FlagBoxes[i] = new QCheckBox(flags[i], ParamsBox);
    FlagBoxes[i]->setObjectName(QString("FlagBox%1").arg(i));
    form->addRow("", FlagBoxes[i]);
    // Connected to clicked, not toggled: setChecked() in ShowFields() raises toggled, which would
    // store the flags again while the fields are being refilled.
    connect(FlagBoxes[i], &QCheckBox::clicked, this,
            [this, i](bool on) { Model_.SetFlag(static_cast<TMarkingParamsModel::TFlag>(i), on); });
  }
  row->addWidget(ParamsBox, 1);

  // The selection must move first, because ShowFields() reads the entry that the model has
  // selected. The row is -1 when the list has no current item.
  connect(NamesList, &QListWidget::currentRowChanged, this, [this](int r) {
    Model_.Select(r);
    ShowFields();
  });
  // Only the preview is refreshed here. ShowFields() would set the text again and throw the cursor
  // to the end while the user is typing.
  connect(TextureEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
    Model_.SetTextureFile(t.toStdString());
    ShowPreview();
  });
  // A text that is not a number is ignored: the entry keeps its value.
  connect(PeriodEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Model_.SetPeriod(t.toStdString()); });
  connect(Disp1Edit, &QLineEdit::textEdited, this, [this](const QString& t) { Model_.SetDisp1(t.toStdString()); });
  connect(Disp2Edit, &QLineEdit::textEdited, this, [this](const QString& t) { Model_.SetDisp2(t.toStdString()); });
  connect(SqCoeffEdit, &QLineEdit::textEdited, this, [this](const QString& t) { Model_.SetSqCoeff(t.toStdString()); });
  connect(DescriptionEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { Model_.SetDescription(t.toStdString()); });
  connect(TextureButton, &QToolButton::clicked, this, &TMarkingParamsForm::BrowseTexture);
  connect(OpenTemplateButton, &QPushButton::clicked, this, &TMarkingParamsForm::OpenTemplate);
  connect(SaveTemplateButton, &QPushButton::clicked, this, &TMarkingParamsForm::SaveTemplate);
}

void TMarkingParamsForm::BuildOtherPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* arrows = new QGroupBox("Стрелки", page);
  auto* arrowsLayout = new QVBoxLayout(arrows);
  SmallArrowsRB = new QRadioButton("Малые ( 5 м.)", arrows);
  SmallArrowsRB->setObjectName("SmallArrowsRB");
  BigArrowsRB = new QRadioButton("Большие ( 7.5 м.)", arrows);
  BigArrowsRB->setObjectName("BigArrowsRB");
  ArrowPlasticCB = new QCheckBox("Пластик", arrows);
  ArrowPlasticCB->setObjectName("ArrowPlasticCB");
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (QWidget* w : {static_cast<QWidget*>(SmallArrowsRB), static_cast<QWidget*>(BigArrowsRB),
                     static_cast<QWidget*>(ArrowPlasticCB)})
    arrowsLayout->addWidget(w);
  // Each call adds its box to the page, so the order of the calls is the order on screen.
  const auto plasticGroup = [&](const char* title, const char* name) {
    auto* box = new QGroupBox(title, page);
    auto* cb = new QCheckBox("Пластик", box);
    cb->setObjectName(name);
    (new QVBoxLayout(box))->addWidget(cb);
    layout->addWidget(box);
    return cb;
  };
  layout->addWidget(arrows);
  IslandPlasticCB = plasticGroup("Островки", "IslandPlasticCB");
  ZebraPlasticCB = plasticGroup("Зебры", "ZebraPlasticCB");
  layout->addStretch(1);

  // The starting state is set before the connections below, so it is not written back to the
  // model.
  const TMarkingParamsModel::TOther& o = Model_.Other;
  (o.ArrowBig ? BigArrowsRB : SmallArrowsRB)->setChecked(true);
  ArrowPlasticCB->setChecked(o.ArrowPlastic);
  IslandPlasticCB->setChecked(o.IslandPlastic);
  ZebraPlasticCB->setChecked(o.ZebraPlastic);
  // One connection covers both radio buttons: they share a parent and exclude each other, so
  // choosing the small arrows switches this one off and stores false.
  connect(BigArrowsRB, &QRadioButton::toggled, this, [this](bool on) { Model_.Other.ArrowBig = on; });
  connect(ArrowPlasticCB, &QCheckBox::toggled, this, [this](bool on) { Model_.Other.ArrowPlastic = on; });
  connect(IslandPlasticCB, &QCheckBox::toggled, this, [this](bool on) { Model_.Other.IslandPlastic = on; });
  connect(ZebraPlasticCB, &QCheckBox::toggled, this, [this](bool on) { Model_.Other.ZebraPlastic = on; });
}

void TMarkingParamsForm::FillNames() {
  // Clearing the list would otherwise report row -1 to the handler, which passes it to
  // Model_.Select(); the selection would be lost before the last line here reads it.
  const QSignalBlocker block(NamesList);
  NamesList->clear();
  for (const std::string& n : Model_.Names()) NamesList->addItem(Q(n));
  NamesList->setCurrentRow(Model_.Selected());
}

// Shows the model's selected entry in the fields. setText() does not raise textEdited and
// setChecked() does not raise clicked, so none of the handlers run.
void TMarkingParamsForm::ShowFields() {
  const TMarkingParamsModel::TFields f = Model_.Fields();
  ParamsBox->setEnabled(f.Enabled);
  TextureEdit->setText(Q(f.TextureFile));
  PeriodEdit->setText(Q(f.Period));
  Disp1Edit->setText(Q(f.Disp1));
  Disp2Edit->setText(Q(f.Disp2));
  DescriptionEdit->setText(Q(f.Description));
  SqCoeffEdit->setText(Q(f.SqCoeff));
  for (int i = 0; i < 4; ++i) FlagBoxes[i]->setChecked(f.Flags[i]);
  ShowPreview();
}

void TMarkingParamsForm::ShowPreview() {
  // A file that is missing or is not a picture gives a null pixmap, and the preview is emptied.
  // The tooltip still shows the path that was tried. The aspect ratio is ignored, so a 64 by 64
  // picture is stretched to 128 by 32.
  const QPixmap picture(Q(Model_.PreviewPath()));
  TexturePreview->setPixmap(picture.isNull() ? QPixmap()
                                             : picture.scaled(TexturePreview->minimumSize(), Qt::IgnoreAspectRatio));
  TexturePreview->setToolTip(Q(Model_.PreviewPath()));
}

void TMarkingParamsForm::BrowseTexture() {
  // With an empty texture field this is the marking folder followed by a slash, without a file
  // name.
  PictureDialog.FileName = Q(TMarkingParamsModel::MarkingDirectory()) + "/" + TextureEdit->text();
  if (!PictureDialog.Execute()) return;
  Model_.SetTextureFromPath(PictureDialog.FileName.toStdString());
  // All fields are refilled, not just the preview, because the edit must show the name that the
  // model made from the full path.
  ShowFields();
}

void TMarkingParamsForm::OpenTemplate() {
  // The page is refilled only after a successful load; after a cancel or an error the widgets stay
  // as they are.
  if (RunTemplateCommand(OpenTemplateDialog, [this](const std::string& path) { Model_.OpenTemplate(path); })) {
    FillNames();
    ShowFields();
  }
}

void TMarkingParamsForm::SaveTemplate() {
  // The result is not needed, since saving leaves nothing on the page to refresh.
  RunTemplateCommand(SaveTemplateDialog, [this](const std::string& path) { Model_.SaveTemplate(path); });
}

// Open and save share this through the common dialog base. False means either a cancelled dialog
// or a reported error, and the caller cannot tell which. Exceptions other than EUlitsaError pass
// through to the caller.
bool TMarkingParamsForm::RunTemplateCommand(TStoredFileDialog& dialog,
                                            const std::function<void(const std::string&)>& run) {
  if (!dialog.Execute()) return false;
  try {
    run(dialog.FileName.toStdString());
    return true;
  } catch (const EUlitsaError& e) {
    // The message is read as UTF-8, so Cyrillic text comes out right.
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
}

// The street has the new settings before the base class closes the dialog and emits accepted.
// Cancel needs no counterpart, since the working copy is simply dropped.
void TMarkingParamsForm::accept() {
  Model_.Accept();
  QDialog::accept();
}

bool TMarkingParamsForm::Execute(TStreetStructure& street, QWidget* parent) {
  return ExecModal<TMarkingParamsForm>(street, parent);
}

}  // namespace ulitsa
