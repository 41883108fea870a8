#pragma once
// The pictures of the shared image lists (Img24x24, ItemsImageList, InfoImageList): the program's own icons
// once LoadProjectIcons has run. A picture that nobody supplied is drawn as a plain numbered tile of the
// list's size, so that every button and cell shows something.
#include <QPixmap>
#include <QString>
#include <map>
#include <utility>

#include "plan/ImageLists.h"

namespace ulitsa {

class TImageDataModule {
 public:
  void SetImage(const TImageListInfo& list, int index, const QPixmap& image);
  // Takes the compiled-in icons: actions/ into Img24x24, kinds/ into ItemsImageList, info/ into
  // InfoImageList, drawn for the device pixel ratio given.
  void LoadProjectIcons(qreal devicePixelRatio = 1);
  // A picture was supplied for the index (the tile does not count).
  bool HasImage(const TImageListInfo& list, int index) const;
  // The picture, or the numbered tile; a null pixmap for a negative index.
  QPixmap Image(const TImageListInfo& list, int index) const;
  // The picture as drawn for a disabled command.
  QPixmap DisabledImage(const TImageListInfo& list, int index) const;

 private:
  std::map<std::pair<QString, int>, QPixmap> Images_;
  mutable std::map<std::pair<QString, int>, QPixmap> Tiles_;
};

}  // namespace ulitsa
