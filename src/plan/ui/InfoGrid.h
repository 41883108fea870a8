#pragma once
// The info grid under the drawing box: the info cells collected after the last frame, in columns of the
// default width, filled row by row. A left press selects a cell and clicks it; the hint is that of the cell
// under the pointer; keys pressed in the grid are swallowed. The main window puts it in a scrolling panel.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "plan/InfoStringAction.h"
#include "plan/PlanHost.h"
#include "plan/ui/QtPlanInput.h"

namespace ulitsa {

class TImageDataModule;

class TInfoGrid : public QWidget {
  Q_OBJECT

 public:
  // reportError: where the errors of the cells' clicks go (unset: a warning box).
  explicit TInfoGrid(TPlanHost& host, QWidget* parent = nullptr, TPlanErrorReporter reportError = {});

  void SetImages(const TImageDataModule* images) { Images_ = images; }
  // Takes the cells anew from the host; the window calls it after each frame it draws.
  void Rebuild();
  const std::vector<TInfoCell>& Cells() const { return Cells_; }
  TInfoGridLayout Layout() const { return Layout_; }
  // The cell under a point of the widget; -1 for none.
  int CellIndexAt(const QPoint& p) const;
  // The selected cell's value without its caption (what "Copy" puts on the clipboard); none when the
  // selection holds no cell.
  std::optional<std::string> SelectedValue() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void Relayout();
  QRect CellRect(int column, int row) const;

  TPlanHost& Host_;
  TPlanErrorReporter ReportError_;
  const TImageDataModule* Images_ = nullptr;
  std::vector<TInfoCell> Cells_;
  TInfoGridLayout Layout_;
  int Selected_ = -1;
};

}  // namespace ulitsa
