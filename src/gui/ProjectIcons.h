#pragma once
// The program's own icons and cursors, compiled in from data/icons (tools/make_icons.py writes them):
// kinds/NN (16 x 16, NN = kind tag), actions/NN (24 x 24, the floating buttons' image index), info/NN
// (16 x 16), tool/NAME (24 x 24, the main window's tool buttons), tabs/NN (16 x 16, the street tabs) and
// cursors/NN (32 x 32, by cursor number, with their hot spots in cursors/hotspots.txt).
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <map>
#include <optional>

namespace ulitsa {

// The resource path of an icon: IconResource("kinds", 2) is ":/icons/kinds/02.svg".
QString IconResource(const QString& folder, int index);
QString IconResource(const QString& folder, const QString& name);

// The SVG at a resource path drawn at size x size logical pixels and the device pixel ratio; a null pixmap
// when there is no such resource or it does not draw.
QPixmap IconPixmap(const QString& resource, int size, qreal devicePixelRatio = 1);

// An icon of the pictures at 1x and 2x; a null icon when there is no such resource.
QIcon ProjectIcon(const QString& resource, int size);

// The icon of a kind's tag (16 x 16); a null icon for a tag without one.
QIcon KindIcon(int tag);

// The indices that a folder holds pictures for, each with its resource path.
std::map<int, QString> IconIndices(const QString& folder);

// The hot spots of the drawn cursors by cursor number.
const std::map<int, QPoint>& CursorHotSpots();

}  // namespace ulitsa
