#include "gui/StreetTabIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace ulitsa {

namespace {

constexpr int kSize = 16;

// A sheet with a folded corner; with `written` three lines of text on it; with `unsaved` a red dot in the
// lower right corner.
QPixmap Sheet(bool written, bool unsaved) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath sheet;
  sheet.moveTo(2.5, 1.5);
  sheet.lineTo(10.5, 1.5);
  sheet.lineTo(13.5, 4.5);
  sheet.lineTo(13.5, 14.5);
  sheet.lineTo(2.5, 14.5);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(90, 100, 120), 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.drawPolyline(QPolygonF({{10.5, 1.5}, {10.5, 4.5}, {13.5, 4.5}}));
  if (written) {
    p.setPen(QPen(QColor(40, 90, 170), 1));
    for (double y : {6.5, 9.0, 11.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
  }
  if (unsaved) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QPointF(11.5, 12.0), 3.5, 3.5);
  }
  return pixmap;
}

}  // namespace

QIcon StreetTabIcon(int image) {
  static const std::array<QIcon, 3> icons = {QIcon(Sheet(false, false)), QIcon(Sheet(true, false)),
                                             QIcon(Sheet(true, true))};
  if (image < 0 || image >= static_cast<int>(icons.size())) return {};
  return icons[static_cast<size_t>(image)];
}

}  // namespace ulitsa
