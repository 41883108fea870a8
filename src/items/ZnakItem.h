#pragma once
// Road signs: a support on the plan carrying one or more sign plates.
//
// Points: 0 the support, 1 the plates' placement point (joined to the support by a leader line), 2 the
// direction point: the plates face along point 1 -> point 2 and are placed relative to point 2. Every plate
// shows a picture (a metafile of the sign library or one of its own) and has the attributes of the sign
// inventory. The library, the sign data files and the placeholder picture for unknown signs are read once
// for the run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "items/KindDefinition.h"
#include "render/Renderer.h"

namespace ulitsa {

using TPictureBytes = std::shared_ptr<const std::vector<uint8_t>>;

// The standard number of a sign from its file name: the name without folder and extension, less a leading
// "G2004_"; "-" becomes ".", "_" ends it, and a "0" right after a "." is dropped ("5-01-2_a.emf" gives
// "5.1.2"). An empty result is " ".
std::string SignNumber(std::string_view fileName);

// The sign data files of the data tree ("Знаки"): descriptions and standard areas by sign number, and the
// translation of old library file names.
class TSignData {
 public:
  static constexpr char kDescriptionsFile[] = "Описания знаков.txt";
  static constexpr char kAreasFile[] = "Площади знаков.txt";
  static constexpr char kTranslationFile[] = "OldLibTranslation.txt";
  static constexpr char kMissingSignFile[] = "Знак отсутствует в библиотеке.emf";
  // The files of a folder; missing files give empty lists.
  static TSignData FromDirectory(const std::filesystem::path& dir);
  // name=value lines (either encoding); the first line of a name counts.
  static std::map<std::string, std::string> ParseNameValues(std::string_view bytes);

  std::string Description(const std::string& number) const;
  // 0 when missing or not a number ("," counts as the decimal separator).
  double Area(const std::string& number) const;
  // The current library name of an old one; empty when there is none.
  std::string Translation(const std::string& oldName) const;

  std::map<std::string, std::string> Descriptions, Areas, Translations;
  // The picture shown for a plate whose library name is unknown (nullptr when the file is missing).
  TPictureBytes MissingSign;
};
// The data of the run, read from the data tree's "Знаки" folder on first use.
const TSignData& SignData();
void SetSignData(std::unique_ptr<TSignData> data);  // tests; nullptr reads again

// The sign library: every "*.emf" file of its folder, then every "*.wmf" file, each in name order.
class TNamedMetafileLib {
 public:
  struct TEntry {
    std::string Name;  // file name with extension
    TPictureBytes Picture;
    uint64_t Hash = 0;
  };
  // Raises EUlitsaError "Недоступен каталог \"DIR\" (библиотека метафайлов)" when the folder is missing;
  // a folder without metafiles gives an empty library and tells `message` once.
  static TNamedMetafileLib FromDirectory(const std::filesystem::path& dir,
                                         const std::function<void(const std::string&)>& message);
  static std::string MissingFolderMessage(const std::string& dir);
  static std::string NoMetafilesMessage(const std::string& dir);
  void Add(std::string name, std::vector<uint8_t> bytes);
  // Index of a name, letter case ignored; -1 when absent.
  int LibIndexOf(std::string_view name) const;
  // Index of the last entry whose picture is byte-identical; -1 when none is.
  int IndexOfPicture(const std::vector<uint8_t>& bytes) const;
  const std::vector<TEntry>& Entries() const { return Items; }
  size_t Count() const { return Items.size(); }

 private:
  std::vector<TEntry> Items;
};
// The library of the run, made on first need from the folder "Каталог библиотеки метафайлов". A missing
// folder raises the error each time the library is asked for, so that choosing a folder later works.
TNamedMetafileLib& SignLibrary();
// The library when it can be had, else nullptr (readers of street files: a file opens without it).
TNamedMetafileLib* SignLibraryIfAvailable();
void SetSignLibrary(std::unique_ptr<TNamedMetafileLib> lib);  // tests; nullptr makes it anew on next need
// Where the library's one-time message goes (the program shows it; by default it is dropped).
void SetSignLibraryMessageSink(std::function<void(const std::string&)> sink);

class TZnakItem;

// One plate of a sign.
class TEmfSubItem {
 public:
  TPictureBytes Picture;
  int32_t LibIndex = -1;  // -1: the picture is the plate's own
  std::string LibName;
  float Scale = 1.0f;
  std::string NumberText;
  TXYZ Origin;
  uint8_t TextAlign = 1;
  int32_t Orientation = 0;
  std::string FileName;
  std::string ObjKind;
  std::string PlateText;
  int32_t MainIndex = 0;
  float AnchorHeight = 0;
  float CustomArea = 0;
  std::string Status;

  std::string PlateNumber() const;
  std::string PlateDescription() const;
  double StandardArea() const;
  double PlateArea() const;
  // The picture's size in its own units; (0, 0) without one.
  std::pair<int, int> PictureSize() const;
  // A library name that was not found even after translation (the plate shows the placeholder).
  bool UnresolvedName() const { return LibIndex < 0 && !LibName.empty(); }

  // Takes the picture; a byte-identical library picture is used instead, with its name.
  void SetPicture(std::vector<uint8_t> bytes, TNamedMetafileLib* lib);
  // Looks the name up in the library (then its translation); unknown: the placeholder, the name kept.
  void SetLibName(const std::string& name, TNamedMetafileLib* lib);

  // "Ориентация": +90, 360 and above less 360, down to a multiple of 90: always 0, 90, 180 or 270.
  void StepOrientation();
  // "Позиция текста": 1 -> 3 -> 7 -> 5 -> 1, any other value 1.
  void StepTextAlign();

  void Load(TReadStream& s, TNamedMetafileLib* lib);
  void Save(TWriteStream& s) const;
};

class TZnakItem : public TPointItem {
  ULITSA_KIND(TZnakItem, TPointItem, TKind::Znak)
  static constexpr TColor kLineColor = MakeColor(5, 5, 5, 255);
  static constexpr TColor kFrameColor = MakeColor(255, 0, 0, 255);

  std::string SupportKind;  // "Тип опоры"
  bool NewLayout = true;
  std::vector<std::unique_ptr<TEmfSubItem>> Plates;
  int CurrentPlate = -1;

  // A triangle batch (the post), a line batch (leader lines) and a text batch in the shared label font.
  static void CreateKindCollections(TStreetStructure& street);

  // VecAngle(point 2 - point 1), 0 with fewer than 3 points.
  double SignAngle() const;
  double AbsAngle(int plate) const;
  TXYZ PlatePosition(int plate) const;
  int32_t SignIndex(int plate) const { return plate + Id * 100; }
  // The current plate; nullptr when none is (also when the index is past the list).
  TEmfSubItem* Current();
  int NearestPlate(const TXYZ& p) const;
  // Appends a plate and marks the sign changed.
  TEmfSubItem& AddPlate();
  void DeletePlate(int index);
  int TotalPlates() const { return static_cast<int>(Plates.size()); }

  // The plate's transform (picture, label and frame) composed onto m: point 2, the sign's turn, Origin,
  // the plate's turn, the street's sign scale.
  void PlateTransform(TMatrixShell& m, int plate) const;
  // Metres per picture unit: "ZnakScale" / 100 / 150, or 1/150 when it is 0.
  double PictureScale() const;

  std::optional<double> DistanceTo(const TXYZ& p) override;
  void LoadFromStream(TReadStream& s) override;
  void SaveToStream(TWriteStream& s) const override;
  void AfterStreetLoaded() override;
  void RebuildPrimitives() override;
  void DrawOverlay(const TDxDrawParams& params, int mode) override;
  bool OverlayExtent(std::vector<TOverlayBox>& boxes) override;
};

}  // namespace ulitsa
