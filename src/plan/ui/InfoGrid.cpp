/*
 * Shows the host's info cells as a grid and turns left presses into clicks on their actions.
 * Rebuild takes a snapshot of the cells, and Layout_ maps column and row to a cell index for
 * painting, hit testing and tooltips alike. Changes in the host appear only after the next
 * Rebuild.
 */
#include "plan/ui/InfoGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "plan/ui/ImageDataModule.h"
#include "plan/ui/QtPlanInput.h"

namespace ulitsa {

namespace {

// A plain colour holds red, green and blue from the high byte down: 0x102030 gives 16, 32, 48.
// System colours are tested first and come from the palette, with Base for those not listed.
QColor Resolve(TUiColor c, const QPalette& palette) {
  if (!IsSystemColor(c)) return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  switch (c) {
    case uicolor::WindowText: return palette.color(QPalette::WindowText);
    case uicolor::ButtonFace: return palette.color(QPalette::Button);
    default: return palette.color(QPalette::Base);
  }
}

}  // namespace

TInfoGrid::TInfoGrid(TPlanHost& host, QWidget* parent, TPlanErrorReporter reportError)
    : QWidget(parent), Host_(host), ReportError_(std::move(reportError)) {
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
}

void TInfoGrid::Rebuild() {
  Cells_ = Host_.InfoCells().Collect();
  // The selection is a position, not a cell: with Selected_ = 4 it is dropped when only 4 cells
  // remain, and otherwise stays on whatever cell is now fifth.
  if (Selected_ >= static_cast<int>(Cells_.size())) Selected_ = -1;
  Relayout();
  update();
}

void TInfoGrid::Relayout() {
  // The layout depends on the width, hence the call on each resize. The minimum height reserves
  // room for all rows inside a scrolling container.
  Layout_ = InfoGridLayout(width(), static_cast<int>(Cells_.size()));
  setMinimumHeight(Layout_.Rows * kInfoRowHeight);
}

void TInfoGrid::resizeEvent(QResizeEvent*) { Relayout(); }

QSize TInfoGrid::sizeHint() const { return {kInfoDefaultColWidth * 3, kInfoRowHeight * 2}; }

QRect TInfoGrid::CellRect(int column, int row) const {
  return {column * kInfoDefaultColWidth, row * kInfoRowHeight, kInfoDefaultColWidth, kInfoRowHeight};
}

int TInfoGrid::CellIndexAt(const QPoint& p) const {
  // Integer division rounds towards zero, so x = -5 would otherwise count as column 0.
  if (p.x() < 0 || p.y() < 0) return -1;
  return Layout_.CellAt(p.x() / kInfoDefaultColWidth, p.y() / kInfoRowHeight, static_cast<int>(Cells_.size()));
}

std::optional<std::string> TInfoGrid::SelectedValue() const {
  if (Selected_ < 0 || Selected_ >= static_cast<int>(Cells_.size())) return std::nullopt;
  return Cells_[static_cast<size_t>(Selected_)].Value;
}

void TInfoGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Resolve(uicolor::Window, palette()));
  const int count = static_cast<int>(Cells_.size());
  for (int row = 0; row < Layout_.Rows; ++row) {
    for (int column = 0; column < Layout_.Columns; ++column) {
      const int i = Layout_.CellAt(column, row, count);
      // The grid can have more places than cells; the surplus ones keep the window colour.
      if (i < 0) continue;
      const TInfoCell& c = Cells_[static_cast<size_t>(i)];
      const QRect r = CellRect(column, row);
      p.fillRect(r, Resolve(c.BackColor, palette()));
      if (c.Image && Images_) {
        const QPixmap image = Images_->Image(*c.Image, c.ImageIndex);
        if (!image.isNull()) p.drawPixmap(r.left() + 1, r.top() + 1, image);
      }
      p.setPen(Resolve(c.TextColor, palette()));
      const QRect text(r.left() + c.TextLeft, r.top() + 1, r.width() - c.TextLeft - 1, r.height() - 1);
      p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(c.Text));
      p.setPen(i == Selected_ ? palette().color(QPalette::Highlight) : Resolve(uicolor::ButtonFace, palette()));
      // A one pixel pen draws a rectangle's right and bottom edges just outside it, so it is
      // shrunk to keep the border within the cell.
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
}

void TInfoGrid::mousePressEvent(QMouseEvent* e) {
  // Any press selects the cell under it (the context menu acts on that one); the left button also clicks it.
  Selected_ = CellIndexAt(e->position().toPoint());
  update();
  if (e->button() != Qt::LeftButton || Selected_ < 0) return;
  // Copied out of Cells_, because a click that leads to Rebuild replaces that vector. The weak
  // reference also yields null if the action has gone since the snapshot.
  const TWeakRef<TInfoStringAction> cell = Cells_[static_cast<size_t>(Selected_)].Action;
  RunGuarded(Host_, ReportError_, [&] {
    if (TInfoStringAction* a = cell.Get(); a && !a->Destroying()) a->Click();
  });
}

// Accepting the event stops Qt from offering the key to the parent widget.
void TInfoGrid::keyPressEvent(QKeyEvent* e) { e->accept(); }

bool TInfoGrid::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int i = CellIndexAt(help->pos());
    // No cell or an empty hint hides the tooltip left from another cell. Carriage returns become
    // line feeds, so the hint breaks into lines.
    const QString hint = i >= 0 ? QString::fromStdString(Cells_[static_cast<size_t>(i)].Hint) : QString();
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString(hint).replace('\r', '\n'), this);
    return true;
  }
  return QWidget::event(e);
}

}  // namespace ulitsa
