/*
 * Keeps pictures by list name and index, and draws a numbered tile for an index that has none.
 * Tiles are made on first request and cached apart from the supplied pictures, so HasImage does
 * not count them.
 */
#include "plan/ui/ImageDataModule.h"

#include <QColor>
#include <QFont>
#include <QPainter>

#include "gui/ProjectIcons.h"

namespace ulitsa {

void TImageDataModule::SetImage(const TImageListInfo& list, int index, const QPixmap& image) {
  Images_[{QString::fromUtf8(list.Name), index}] = image;
}

void TImageDataModule::LoadProjectIcons(qreal devicePixelRatio) {
  for (const auto& [list, folder] :
       {std::pair{&Img24x24, "actions"}, std::pair{&ItemsImageList, "kinds"}, std::pair{&InfoImageList, "info"}})
    for (const auto& [index, resource] : IconIndices(QString::fromLatin1(folder))) {
      const QPixmap image = IconPixmap(resource, list->Width, devicePixelRatio);
      // A null picture is not stored, as Image would return it in place of the tile.
      if (!image.isNull()) SetImage(*list, index, image);
    }
}

bool TImageDataModule::HasImage(const TImageListInfo& list, int index) const {
  return Images_.count({QString::fromUtf8(list.Name), index}) > 0;
}

QPixmap TImageDataModule::Image(const TImageListInfo& list, int index) const {
  if (index < 0) return {};
  const std::pair<QString, int> key{QString::fromUtf8(list.Name), index};
  // Supplied pictures are searched first, so one set after its tile was cached still wins.
  if (auto it = Images_.find(key); it != Images_.end()) return it->second;
  if (auto it = Tiles_.find(key); it != Tiles_.end()) return it->second;
  QPixmap tile(list.Width, list.Height);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(60, 60, 60));
  // Steps of 47 degrees set neighbouring indices apart: index 8 gives 376 % 360 = 16.
  p.setBrush(QColor::fromHsv((index * 47) % 360, 70, 235));
  p.drawRoundedRect(QRectF(0.5, 0.5, list.Width - 1, list.Height - 1), 3, 3);
  QFont f = p.font();
  f.setPixelSize(std::max(6, list.Height / 2));
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(tile.rect(), Qt::AlignCenter, QString::number(index));
  // Painting has to end before the pixmap is copied into the cache.
  p.end();
  Tiles_[key] = tile;
  return tile;
}

QPixmap TImageDataModule::DisabledImage(const TImageListInfo& list, int index) const {
  const QPixmap image = Image(list, index);
  if (image.isNull()) return image;
  QPixmap grey(image.size());
  grey.fill(Qt::transparent);
  QPainter p(&grey);
  // The colours stay and only fade, for numbered tiles too.
  p.setOpacity(0.35);
  p.drawPixmap(0, 0, image);
  return grey;
}

}  // namespace ulitsa
