/*
 * Builds a cursor for each definition in the constructor and answers lookups by number from that
 * map. A number with a listed hot spot and a loadable drawing uses them; otherwise ShapePath
 * outlines the defined shape and DrawCursor paints it with its badge. Drawn_ records which numbers
 * got a drawing.
 */
#include "plan/ui/CursorsDataModule.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "gui/ProjectIcons.h"

namespace ulitsa {

namespace {

// Coordinates are relative to the hot spot, moved by half a pixel to the pixel's centre: HotX = 15
// gives hx = 15.5.
QPainterPath ShapePath(const TCursorDef& d) {
  QPainterPath path;
  const double hx = d.HotX + 0.5, hy = d.HotY + 0.5;
  switch (d.Shape) {
    case TCursorShape::Arrow:
      path.moveTo(hx, hy);
      path.lineTo(hx, hy + 16);
      path.lineTo(hx + 4, hy + 12);
      path.lineTo(hx + 7, hy + 18);
      path.lineTo(hx + 9, hy + 17);
      path.lineTo(hx + 6, hy + 11);
      path.lineTo(hx + 11, hy + 11);
      path.closeSubpath();
      break;
    case TCursorShape::Cross:
      // The arms run from 9 to 2 pixels away, which leaves the hot spot itself uncovered.
      path.moveTo(hx - 9, hy);
      path.lineTo(hx - 2, hy);
      path.moveTo(hx + 2, hy);
      path.lineTo(hx + 9, hy);
      path.moveTo(hx, hy - 9);
      path.lineTo(hx, hy - 2);
      path.moveTo(hx, hy + 2);
      path.lineTo(hx, hy + 9);
      break;
    case TCursorShape::Hand:
      // Four arrows out of the hot spot.
      for (int k = 0; k < 4; ++k) {
        // k = 0 to 3 points right, left, down and up, as y grows downwards.
        const double dx = k == 0 ? 1 : k == 1 ? -1 : 0, dy = k == 2 ? 1 : k == 3 ? -1 : 0;
        path.moveTo(hx, hy);
        path.lineTo(hx + 11 * dx, hy + 11 * dy);
        // The two strokes of the arrow head. For k = 0 they run from (hx + 8, hy - 3) to the tip
        // at (hx + 11, hy) and back to (hx + 8, hy + 3).
        path.moveTo(hx + 11 * dx + 3 * (dy - dx), hy + 11 * dy + 3 * (-dx - dy));
        path.lineTo(hx + 11 * dx, hy + 11 * dy);
        path.lineTo(hx + 11 * dx - 3 * (dy + dx), hy + 11 * dy + 3 * (dx - dy));
      }
      break;
    case TCursorShape::Magnifier:
      path.addEllipse(QPointF(hx, hy), 8, 8);
      path.moveTo(hx + 6, hy + 6);
      path.lineTo(hx + 15, hy + 15);
      break;
    case TCursorShape::Frame:
      path.moveTo(hx - 4, hy);
      path.lineTo(hx + 4, hy);
      path.moveTo(hx, hy - 4);
      path.lineTo(hx, hy + 4);
      path.addRect(QRectF(hx + 3, hy + 3, 20, 14));
      break;
    case TCursorShape::Rotate:
      // Starts the subpath on the arc, since arcTo would otherwise draw a line to it first. The
      // arc turns counter-clockwise from 30 to 310 degrees, leaving a gap on the right.
      path.arcMoveTo(QRectF(hx - 10, hy - 10, 20, 20), 30);
      path.arcTo(QRectF(hx - 10, hy - 10, 20, 20), 30, 280);
      path.moveTo(hx - 1, hy);
      path.lineTo(hx + 1, hy);
      break;
  }
  return path;
}

}  // namespace

TCursorsDataModule::TCursorsDataModule() {
  const std::map<int, QPoint>& spots = CursorHotSpots();
  for (const TCursorDef& d : CursorDefs()) {
    const auto spot = spots.find(d.Number);
    const QPixmap drawn =
        spot == spots.end() ? QPixmap() : IconPixmap(IconResource(QStringLiteral("cursors"), d.Number), kCursorSize);
    if (!drawn.isNull()) {
      Cursors_.emplace(d.Number, QCursor(drawn, spot->second.x(), spot->second.y()));
      Drawn_.insert(d.Number);
    } else {
      Cursors_.emplace(d.Number, QCursor(DrawCursor(d), d.HotX, d.HotY));
    }
  }
}

QPixmap TCursorsDataModule::DrawCursor(const TCursorDef& d) {
  QPixmap image(kCursorSize, kCursorSize);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = ShapePath(d);
  // A white rim keeps the black shape visible on any plan.
  p.strokePath(path, QPen(Qt::white, 3));
  // Filled before the black stroke, which would otherwise lose its inner half. The other shapes
  // stay hollow.
  if (d.Shape == TCursorShape::Arrow) p.fillPath(path, Qt::white);
  p.strokePath(path, QPen(Qt::black, 1));
  if (*d.Badge) {
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    // In a 32 pixel picture the box starts at (18, 19) and ends at the bottom right corner.
    const QRect box(kCursorSize - 14, kCursorSize - 13, 14, 13);
    p.fillRect(box, QColor(255, 255, 255, 220));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, QString::fromLatin1(d.Badge));
  }
  return image;
}

// The map does not change after construction, so the pointer holds as long as the module lives.
const QCursor* TCursorsDataModule::Find(int number) const {
  auto it = Cursors_.find(number);
  return it == Cursors_.end() ? nullptr : &it->second;
}

QCursor TCursorsDataModule::CursorOrDefault(int number) const {
  const QCursor* c = Find(number);
  return c ? *c : QCursor(Qt::ArrowCursor);
}

}  // namespace ulitsa
