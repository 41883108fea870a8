/*
 * Edits a library of block, line or fill styles through a model, with one window whose fields and
 * extra buttons depend on the kind. User input goes to the model at once, and Ok or Cancel then
 * tells the model to accept or reject the whole session. The row of the name list is the style's
 * index in the model, so the list is refilled whenever styles are added or removed, and a row is
 * selected afterwards. A shared flag marks the times when the form itself fills the fields, so
 * that those changes are not taken for the user's.
 */
#include "editors/ui/StyleLibraryForm.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "base/Error.h"
#include "gui/DialogButtons.h"
#include "gui/QtText.h"
#include "render/Texture.h"
#include "session/Settings.h"

namespace ulitsa {

namespace {

// An empty picture and one the reader rejects both give a null image, so a bad bitmap shows as no
// picture instead of an error.
QImage PictureImage(const TBitmapImage& pic) {
  if (pic.empty()) return {};
  try {
    const TRgbaImage img = ReadBmp(pic.data(), pic.size(), "picture");
    QImage q(img.Width, img.Height, QImage::Format_RGBA8888);
    // Copied row by row because the two images need not share a row layout; a pixel takes 4 bytes
    // in both.
    for (int y = 0; y < img.Height; ++y)
      std::memcpy(q.scanLine(y), img.Pixel(0, y), static_cast<size_t>(img.Width) * 4);
    return q;
  } catch (const EUlitsaError&) {
    return {};
  }
}

}  // namespace

void TAnchorPictureBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier) && AnchorPicked)
    AnchorPicked(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
  QLabel::mousePressEvent(e);
}

void TAnchorPictureBox::mouseMoveEvent(QMouseEvent* e) {
  // A move event names no button of its own, so the held ones are tested through buttons(), unlike
  // in the press handler. This lets the anchor follow a drag.
  if ((e->buttons() & Qt::LeftButton) && (e->modifiers() & Qt::ControlModifier) && AnchorPicked)
    AnchorPicked(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
  QLabel::mouseMoveEvent(e);
}

void TAnchorPictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
  if (DoubleClicked) DoubleClicked();
  QLabel::mouseDoubleClickEvent(e);
}

TStyleLibraryForm::TStyleLibraryForm(TStreetStructure& street, TStyleLibraryKind kind, QWidget* parent)
    : QDialog(parent), Model_(street, kind) {
  setObjectName(kind == TStyleLibraryKind::Blocks  ? "TBlockListEditorForm"
                : kind == TStyleLibraryKind::Lines ? "TLineDefsEditorForm"
                                                   : "TFigDefsEditorForm");
  setWindowTitle(Q(Model_.Title()));
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  top->addLayout(body);
  NamesList = new QListWidget(this);
  NamesList->setObjectName("NamesList");
  body->addWidget(NamesList, 1);

  auto* right = new QVBoxLayout;
  body->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  right->addLayout(buttons);
  const auto button = [this, buttons](QPushButton*& b, const char* text, const char* name) {
    b = new QPushButton(text, this);
    b->setObjectName(name);
    // Otherwise Enter in the name or a number field could press one of these buttons.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  };
  button(NewButton, "Новый", "NewButton");
  button(LoadButton, "Загрузить", "LoadButton");
  button(SaveButton, "Сохранить", "SaveButton");
  button(DeleteButton, "Удалить", "DeleteButton");

  Panel = new QWidget(this);
  Panel->setObjectName("Panel");
  right->addWidget(Panel, 1);
  auto* form = new QFormLayout(Panel);
  NameEdit = new QLineEdit(Panel);
  NameEdit->setObjectName("NameEdit");
  form->addRow("Имя", NameEdit);
  for (const std::string& caption : Model_.FieldCaptions()) {
    auto* edit = new QDoubleSpinBox(Panel);
    edit->setDecimals(3);
    edit->setRange(-1000, 1000);
    edit->setSingleStep(0.1);
    FieldEdits.push_back(edit);
    form->addRow(Q(caption), edit);
  }
  PictureBox = new TAnchorPictureBox(Panel);
  PictureBox->setObjectName("PictureBox");
  PictureBox->setMinimumSize(64, 64);
  // The picture must start at the box's top left corner, because the mouse position in the box is
  // used directly as the picture's pixel.
  PictureBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (kind == TStyleLibraryKind::Blocks)
    PictureBox->setToolTip("DblClick - загрузить картинку:  Ctrl+Left - назначить точку привязки");
  form->addRow(PictureBox);
  auto* pictureButtons = new QHBoxLayout;
  TextureButton = new QPushButton("Текстура", Panel);
  TextureButton->setAutoDefault(false);
  pictureButtons->addWidget(TextureButton);
  if (kind == TStyleLibraryKind::Blocks) {
    SaveBmpButton = new QPushButton("Записать BMP", Panel);
    SaveBmpButton->setAutoDefault(false);
    pictureButtons->addWidget(SaveBmpButton);
  }
  form->addRow(pictureButtons);
  AddOkCancelRow(this, top, OkButton, CancelButton, "Ok");
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

  const QString styleFilter = Q(Model_.StyleFileFilter());
  // The questions are held as replaceable functions, and the handlers below look them up at the
  // moment of the click, so a replacement set after construction takes effect.
  AskStyleFiles = [this, styleFilter] { return QFileDialog::getOpenFileNames(this, {}, {}, styleFilter); };
  AskStyleFileToSave = [this, styleFilter] { return QFileDialog::getSaveFileName(this, {}, {}, styleFilter); };
  // The last picture opened is kept under "LastBMPFile" in the dialog's settings section.
  AskBitmap = [this] {
    const std::string section = objectName().toStdString();
    const QString file =
        QFileDialog::getOpenFileName(this, {}, Q(RegReadString(section, "LastBMPFile")), "Bitmaps (*.bmp)");
    if (!file.isEmpty()) RegWriteString(section, "LastBMPFile", file.toStdString());
    return file;
  };
  AskBitmapToSave = [this] { return QFileDialog::getSaveFileName(this, {}, {}, "Bitmaps (*.bmp)"); };
  ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };

  connect(NamesList, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
  // textEdited comes from typing but not from setText, so showing a style does not rename it and
  // no Filling_ test is needed.
  connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    const int i = Current();
    if (i < 0) return;
    Model_.Rename(i, text.toStdString());
    NamesList->item(i)->setText(text);
  });
  for (size_t f = 0; f < FieldEdits.size(); ++f)
    connect(FieldEdits[f], &QDoubleSpinBox::valueChanged, this, [this, f](double v) {
      // Without the Filling_ test, merely showing a style would write its values back rounded to 3
      // decimals and clipped to -1000 .. 1000.
      if (!Filling_ && Current() >= 0) Model_.SetField(Current(), static_cast<int>(f), v);
    });
  connect(NewButton, &QPushButton::clicked, this, [this] {
    const int i = Model_.New();
    FillNames();
    SelectStyle(i);
  });
  connect(DeleteButton, &QPushButton::clicked, this, [this] {
    const int i = Current();
    if (i < 0) return;
    Model_.Delete(i);
    FillNames();
    // The next style moves up into the freed row. Deleting the last of five (i = 4) leaves four
    // and selects row 3; deleting the only one selects -1, which hides the panel.
    SelectStyle(std::min(i, Model_.Count() - 1));
  });
  connect(LoadButton, &QPushButton::clicked, this, [this] {
    // Stays -1 if no file was read, including after a cancel; otherwise the last style read is
    // selected.
    int last = -1;
    for (const QString& file : AskStyleFiles()) {
      try {
        last = Model_.LoadStyleFile(file.toStdString());
      } catch (const EUlitsaError& e) {
        ShowError(Q(e.what()));
        break;  // the styles read before stay
      }
    }
    // Also needed after an error, since files read before the bad one have already added styles.
    FillNames();
    if (last >= 0) SelectStyle(last);
  });
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    if (Current() < 0) return;
    const QString file = AskStyleFileToSave();
    if (file.isEmpty()) return;
    try {
      Model_.SaveStyleFile(Current(), file.toStdString());
    } catch (const EUlitsaError& e) {
      ShowError(Q(e.what()));
    }
  });
  connect(TextureButton, &QPushButton::clicked, this, [this] { LoadTexture(); });
  PictureBox->DoubleClicked = [this] { LoadTexture(); };
  // The button exists for blocks alone and is null for lines and fills.
  if (SaveBmpButton)
    connect(SaveBmpButton, &QPushButton::clicked, this, [this] {
      if (Current() < 0) return;
      const QString file = AskBitmapToSave();
      if (file.isEmpty()) return;
      try {
        Model_.SavePicture(Current(), file.toStdString());
      } catch (const EUlitsaError& e) {
        ShowError(Q(e.what()));
      }
    });
  if (kind == TStyleLibraryKind::Blocks) {
    // The picture box's pop-up menu.
    PictureBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* load = new QAction("Загрузить BMP", PictureBox);
    connect(load, &QAction::triggered, this, [this] { LoadTexture(); });
    auto* save = new QAction("Записать BMP", PictureBox);
    // Goes through the button, so the menu entry and the button share one handler.
    connect(save, &QAction::triggered, SaveBmpButton, &QPushButton::click);
    PictureBox->addAction(load);
    PictureBox->addAction(save);
  }
  // For the other kinds AnchorPicked stays empty, and the picture box then ignores Ctrl presses
  // and drags.
  if (kind == TStyleLibraryKind::Blocks)
    PictureBox->AnchorPicked = [this](int x, int y) {
      if (Current() < 0) return;
      Model_.SetAnchor(Current(), x, y);
      ShowCurrent();
    };
  FillNames();
  ShowCurrent();
}

bool TStyleLibraryForm::Execute(TStreetStructure& street, TStyleLibraryKind kind, QWidget* parent) {
  return ExecModal<TStyleLibraryForm>(street, kind, parent);
}

// The row is checked against the model as well, as the list and the model can differ in length
// until FillNames has run.
int TStyleLibraryForm::Current() const {
  const int i = NamesList->currentRow();
  return i >= 0 && i < Model_.Count() ? i : -1;
}

void TStyleLibraryForm::SelectStyle(int i) { NamesList->setCurrentRow(i); }

// Rebuilds the list from the model and leaves nothing selected, so the panel is hidden until the
// caller picks a row with SelectStyle.
void TStyleLibraryForm::FillNames() {
  Filling_ = true;
  NamesList->clear();
  for (int i = 0; i < Model_.Count(); ++i) NamesList->addItem(Q(Model_.Name(i)));
  NamesList->setCurrentRow(-1);
  Filling_ = false;
  ShowCurrent();
}

// Brings the panel in line with the selected row. It runs on every row change and is called
// directly after changes that keep the row, such as a new anchor or picture.
void TStyleLibraryForm::ShowCurrent() {
  const int i = Current();
  Panel->setVisible(i >= 0);
  SaveButton->setEnabled(i >= 0);
  DeleteButton->setEnabled(i >= 0);
  if (i < 0) return;
  Filling_ = true;
  NameEdit->setText(Q(Model_.Name(i)));
  for (size_t f = 0; f < FieldEdits.size(); ++f) FieldEdits[f]->setValue(Model_.Field(i, static_cast<int>(f)));
  QImage img = PictureImage(Model_.Picture(i)).convertToFormat(QImage::Format_RGB32);
  // The cross-hair is drawn on a local copy, so it never gets into the model's picture. A null
  // image is skipped because it cannot be painted on.
  if (Model_.Kind() == TStyleLibraryKind::Blocks && !img.isNull()) {
    const auto [ax, ay] = Model_.Anchor(i);
    QPainter p(&img);
    p.setPen(QColor(255, 0, 0));
    p.drawLine(0, ay, img.width() - 1, ay);
    p.drawLine(ax, 0, ax, img.height() - 1);
  }
  // A null image gives an empty pixmap, which clears the picture of the style shown before.
  PictureBox->setPixmap(QPixmap::fromImage(img));
  Filling_ = false;
}

// Shared by the button, the double click and the menu. After a failed load the panel is redrawn
// from whatever the model then holds.
void TStyleLibraryForm::LoadTexture() {
  if (Current() < 0) return;
  const QString file = AskBitmap();
  if (file.isEmpty()) return;
  try {
    Model_.LoadPicture(Current(), file.toStdString());
  } catch (const EUlitsaError& e) {
    ShowError(Q(e.what()));
  }
  ShowCurrent();
}

void TStyleLibraryForm::accept() {
  Model_.Accept();
  QDialog::accept();
}

// Esc and the window's close button end here as well as Cancel, so the model hears of each way to
// abandon the dialog.
void TStyleLibraryForm::reject() {
  Model_.Reject();
  QDialog::reject();
}

}  // namespace ulitsa
