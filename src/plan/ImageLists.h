#pragma once
// The program's shared image lists, as the core knows them: a name the window resolves to its pictures and
// the size of one image. Actions and info cells point at the list their images come from.
namespace ulitsa {

struct TImageListInfo {
  const char* Name;
  int Width;
  int Height;
};

// The command images of the floating buttons.
inline constexpr TImageListInfo Img24x24{"Img24x24", 24, 24};
// One image per item kind, index = tag.
inline constexpr TImageListInfo ItemsImageList{"ItemsImageList", 16, 16};
// Images of the info cells; image 0 marks a clickable cell.
inline constexpr TImageListInfo InfoImageList{"InfoImageList", 16, 16};

}  // namespace ulitsa
