/*
 * Draws compiled-in SVG files into pixmaps and icons, and lists what the resource folders hold.
 * Icon requests turn a folder and index into a path, which is then rendered once for each pixel
 * ratio. Functions that open resources first make sure the resource library is registered; the
 * path builders only compose text.
 */
#include "gui/ProjectIcons.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

// The compiled-in resources live in a static library; naming them here keeps them in the program.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace ulitsa {

namespace {

void EnsureResources() {
  // The static's initialiser runs once, on the first call, and later calls cost only a check.
  static const bool done = [] {
    InitIconResources();
    return true;
  }();
  (void)done;
}

}  // namespace

QString IconResource(const QString& folder, int index) {
  // The index is padded to two digits: 2 gives "02" and 12 gives "12".
  return IconResource(folder, QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')));
}

QString IconResource(const QString& folder, const QString& name) {
  return QStringLiteral(":/icons/%1/%2.svg").arg(folder, name);
}

QPixmap IconPixmap(const QString& resource, int size, qreal devicePixelRatio) {
  EnsureResources();
  if (!QFile::exists(resource)) return {};
  QSvgRenderer svg(resource);
  if (!svg.isValid()) return {};
  // A size of 16 at ratio 2 gives a pixmap of 32 x 32 real pixels.
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  // A new pixmap has undefined contents, so it is cleared before the SVG is drawn over it.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  svg.render(&p, QRectF(0, 0, pixels, pixels));
  p.end();
  // The ratio is set after painting. Set earlier, it would make the painter work in logical units,
  // and the rectangle in real pixels would overshoot the pixmap.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon ProjectIcon(const QString& resource, int size) {
  QIcon icon;
  for (qreal ratio : {1.0, 2.0}) {
    const QPixmap pixmap = IconPixmap(resource, size, ratio);
    // One failed size gives up the whole icon, so callers never get one with a single resolution.
    if (pixmap.isNull()) return {};
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon KindIcon(int tag) { return ProjectIcon(IconResource(QStringLiteral("kinds"), tag), 16); }

std::map<int, QString> IconIndices(const QString& folder) {
  EnsureResources();
  std::map<int, QString> out;
  const QDir dir(QStringLiteral(":/icons/") + folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
    bool ok = false;
    // Cutting the four characters of ".svg" leaves the number: "02.svg" gives 2. Files with other
    // names fail the conversion and are skipped.
    const int index = name.chopped(4).toInt(&ok);
    if (ok) out.emplace(index, dir.filePath(name));
  }
  return out;
}

const std::map<int, QPoint>& CursorHotSpots() {
  // The file is read once, on the first call. If it cannot be opened, the map stays empty for the
  // rest of the run.
  static const std::map<int, QPoint> spots = [] {
    EnsureResources();
    std::map<int, QPoint> out;
    QFile file(QStringLiteral(":/icons/cursors/hotspots.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QString row = in.readLine().trimmed();
      if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
      const QStringList cells = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // A row is number, x, y: "3 16 15" gives cursor 3 the hot spot (16, 15). Rows with another
      // cell count are ignored, and the first row of a repeated number wins.
      if (cells.size() == 3) out.emplace(cells[0].toInt(), QPoint(cells[1].toInt(), cells[2].toInt()));
    }
    return out;
  }();
  return spots;
}

}  // namespace ulitsa
