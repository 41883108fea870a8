/*
 * Builds a frame of buttons over the drawing panel and ties it to the command module it owns.
 * Clicks run the module's commands through RunGuarded; the module reports back through
 * OnStateChanged, and ShowState then copies enabled states and captions onto the buttons. The two
 * move buttons have no command and write MoveTarget directly. An event filter on the parent and a
 * size check in ShowState keep the frame in its corner.
 */
#include "plan/ui/ContourCoordsForm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QToolButton>

#include "gui/ProjectIcons.h"
#include "plan/ImageLists.h"
#include "plan/PlanHost.h"
#include "plan/ui/QtPlanInput.h"

namespace ulitsa {

TContourCoordsForm::TContourCoordsForm(TPlanHost& host, IInputDialogs& dialogs, std::function<TTagSet()> visibleKinds,
                                       QWidget* drawPanel, TPlanErrorReporter reportError)
    : QFrame(drawPanel), Host_(host), ReportError_(std::move(reportError)),
      Module_(std::make_unique<TContourCoordsModule>(host, dialogs, std::move(visibleKinds))) {
  setObjectName("ContourCoordsForm");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  // Neither the frame nor its buttons take the keyboard focus, so a click here leaves it where it
  // was.
  setFocusPolicy(Qt::NoFocus);

  TContourCoordsModule& m = *Module_;
  ContourSelectSB = MakeButton(&m.ContourSelect, "Ось");
  RefSelectSB = MakeButton(&m.RefSelect, "0");
  ArrangeXSB = MakeButton(&m.ArrangeX, "=X");
  ArrangeYSB = MakeButton(&m.ArrangeY, "=Y");
  GridSB = MakeButton(&m.Grid, "#");
  XSB = MakeButton(&m.EditX, {});
  YSB = MakeButton(&m.EditY, {});
  MovePointSB = MakeButton(nullptr, "Точка");
  MoveAllSB = MakeButton(nullptr, "Все");
  MovePointSB->setToolTip("Перемещать выбранную точку");
  MoveAllSB->setToolTip("Перемещать все выбранное");
  for (QToolButton* b : {XSB, YSB}) b->setMinimumWidth(80);

  MoveGroup_ = new QButtonGroup(this);
  MoveGroup_->setExclusive(true);
  for (QToolButton* b : {MovePointSB, MoveAllSB}) {
    b->setCheckable(true);
    MoveGroup_->addButton(b);
  }
  // Set before the toggled handlers are connected, so showing the initial state does not write
  // back into the module.
  MovePointSB->setChecked(m.MoveTarget == TMoveTarget::Point);
  MoveAllSB->setChecked(m.MoveTarget == TMoveTarget::All);
  // In an exclusive group one click toggles both buttons; only the one switched on sets the
  // target.
  connect(MovePointSB, &QToolButton::toggled, this, [this](bool on) {
    if (on) Module_->MoveTarget = TMoveTarget::Point;
  });
  connect(MoveAllSB, &QToolButton::toggled, this, [this](bool on) {
    if (on) Module_->MoveTarget = TMoveTarget::All;
  });

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(1);
  grid->addWidget(ContourSelectSB, 0, 0);
  grid->addWidget(RefSelectSB, 0, 1);
  grid->addWidget(ArrangeXSB, 0, 2);
  grid->addWidget(ArrangeYSB, 0, 3);
  grid->addWidget(GridSB, 0, 4);
  grid->addWidget(XSB, 1, 0, 1, 2);
  grid->addWidget(YSB, 1, 2, 1, 2);
  grid->addWidget(MovePointSB, 2, 0, 1, 2);
  grid->addWidget(MoveAllSB, 2, 2, 1, 2);

  // Comes after all buttons are made, because ShowState dereferences every command button. The
  // direct call shows the state that exists before the first notification.
  m.OnStateChanged = [this] { ShowState(); };
  ShowState();
  if (drawPanel) drawPanel->installEventFilter(this);
  // The qualified call hides the frame without going through the override below, which would also
  // notify the module.
  QFrame::setVisible(false);
}

TContourCoordsForm::~TContourCoordsForm() {
  // Module_ is destroyed after this body, so a state change during its teardown must no longer
  // reach ShowState.
  if (Module_) Module_->OnStateChanged = nullptr;
}

// A null command gives a button without hint or click handler. Otherwise the lambda keeps the raw
// pointer, which stays valid because the commands belong to Module_, owned by this form.
QToolButton* TContourCoordsForm::MakeButton(TPanelCommand* command, const QString& text) {
  auto* b = new QToolButton(this);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setText(text);
  // A command with a picture shows it; its text stays the button's name.
  const QIcon icon = command && command->ImageIndex >= 0
                         ? ProjectIcon(IconResource("actions", command->ImageIndex), Img24x24.Width)
                         : QIcon();
  if (!icon.isNull()) {
    b->setIcon(icon);
    b->setIconSize(QSize(Img24x24.Width, Img24x24.Height));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  if (command) {
    b->setToolTip(QString::fromStdString(command->Hint));
    connect(b, &QToolButton::clicked, this,
            [this, command] { RunGuarded(Host_, ReportError_, [command] { command->Click(); }); });
  }
  return b;
}

void TContourCoordsForm::ShowState() {
  const TContourCoordsModule& m = *Module_;
  const std::pair<QToolButton*, const TPanelCommand*> bound[] = {{ContourSelectSB, &m.ContourSelect},
                                                                 {RefSelectSB, &m.RefSelect},
                                                                 {ArrangeXSB, &m.ArrangeX},
                                                                 {ArrangeYSB, &m.ArrangeY},
                                                                 {XSB, &m.EditX},
                                                                 {YSB, &m.EditY},
                                                                 {GridSB, &m.Grid}};
  for (const auto& [button, command] : bound) {
    button->setEnabled(command->Enabled);
    // An empty caption leaves the present text, so the text given to MakeButton stays until the
    // module supplies one.
    if (!command->Caption.empty()) button->setText(QString::fromStdString(command->Caption));
  }
  // New captions can change the width, on which the left edge depends: in a panel 800 wide, a
  // frame growing from 200 to 220 moves from x = 600 to 580.
  const QSize before = size();
  adjustSize();
  if (size() != before) PlaceAtCorner();
}

void TContourCoordsForm::setVisible(bool visible) {
  QFrame::setVisible(visible);
  if (visible) PlaceAtCorner();
  if (visible) raise();
  RunGuarded(Host_, ReportError_, [this, visible] { Module_->SetVisible(visible); });
}

void TContourCoordsForm::PlaceAtCorner() {
  if (QWidget* p = parentWidget()) move(p->width() - width(), 0);
}

bool TContourCoordsForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) PlaceAtCorner();
  // The resize is only observed; the base class's answer lets the parent handle it as usual.
  return QFrame::eventFilter(watched, e);
}

}  // namespace ulitsa
