#pragma once
// Curbs, road barriers, tram lines and curves: the open-contour kinds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "items/KindDefinition.h"
#include "render/Renderer.h"

namespace ulitsa {

// The curb width dictionary "Ширина борта.txt": one "mark=width" line per curb mark, widths in metres.
// The file may be Windows-1251 or UTF-8 (with or without a byte order mark); the decimal separator may be
// "." or ",". Marks are compared without regard to letter case; the first line of a mark counts.
class TCurbWidthDictionary {
 public:
  static constexpr char kFileName[] = "Ширина борта.txt";
  // Raw file contents in either encoding.
  static TCurbWidthDictionary FromText(std::string_view bytes);
  // A file that cannot be read gives an empty dictionary.
  static TCurbWidthDictionary FromFile(const std::filesystem::path& path);
  // The width of a mark; nullopt when the mark is not listed or its value is not a number.
  std::optional<double> Width(std::string_view mark) const;
  // Name/value pairs in file order (values as written).
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return Lines; }

 private:
  std::vector<std::pair<std::string, std::string>> Lines;
};

// The dictionary of the run: read from the dictionary folder ("Каталог словарей") on first use and kept.
const TCurbWidthDictionary& CurbWidthDictionary();
// Replaces the dictionary of the run (tests; a reload after the folder changed). nullptr: read it again on
// next use.
void SetCurbWidthDictionary(std::unique_ptr<TCurbWidthDictionary> dict);

// Texture files of the banded kinds, relative to the data tree.
inline constexpr char kRoadWallTexture[] = "Текстуры\\RoadWall.bmp";
inline constexpr char kTramwayTexture[] = "Текстуры\\Tramway.bmp";

class TBortItem : public TLineItem {
  ULITSA_KIND(TBortItem, TLineItem, TKind::Bort)
  static constexpr float kDefaultDrawWidth = 0.2f;
  static constexpr TColor kDefaultColor = MakeColor(100, 100, 255, 255);
  static constexpr double kTextureLength = 10.0;
  // A line batch and a triangle batch.
  static void CreateKindCollections(TStreetStructure& street);

  std::string BortKind;                 // "Тип борта"
  std::string BortGost;                 // "Марка": the key into the curb width dictionary
  float DrawWidth = kDefaultDrawWidth;  // width of the drawn band, metres
  TColor Color = kDefaultColor;

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override;

  // Physical width from the dictionary; 0 when the dictionary, the mark or a numeric value is missing.
  double CurbWidth() const;
  // Length of the drawn polyline.
  double Length();
  // CurbWidth × Length.
  double Area();
  // The first note is "Вне границ" (any letter case): the curb bounds the surveyed territory.
  bool IsOutOfBounds() const;
};

class TRoadWallItem : public TLineItem {
  ULITSA_KIND(TRoadWallItem, TLineItem, TKind::RoadWall)
  static constexpr double kTextureLength = 9.6;
  static constexpr TColor kLineColor = MakeColor(5, 5, 5, 255);
  // A line batch and a triangle batch textured with the barrier picture (wrapped along, clamped across).
  static void CreateKindCollections(TStreetStructure& street);

  // 0 double-sided, 1 right, 2 left; other values are kept and drawn as the bare line.
  int32_t WallKind = 0;
  // "Двойное", "Правое", "Левое".
  static const std::vector<std::string>& WallKindNames();

  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void RebuildPrimitives() override;
};

class TTramWayItem : public TLineItem {
  ULITSA_KIND(TTramWayItem, TLineItem, TKind::TramWay)
  static constexpr double kHalfWidth = 1.0;
  static constexpr double kTextureLength = 1.0;
  // A triangle batch textured with the tram track picture.
  static void CreateKindCollections(TStreetStructure& street);
  void RebuildPrimitives() override;
};

// A curve is always drawn as a spline; edges of other items between two of its neighbouring points follow it.
class TArcCoordsItem : public TLineItem {
  ULITSA_KIND(TArcCoordsItem, TLineItem, TKind::ArcCoords)
  static constexpr TColor kLineColor = MakeColor(100, 5, 5, 255);
  // A line batch; its lines are technical details.
  static void CreateKindCollections(TStreetStructure& street);
  // The straight lines through the points, then the smooth curve.
  void RebuildPrimitives() override;
};

}  // namespace ulitsa
