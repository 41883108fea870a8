#pragma once
// What the three style library dialogs ("Оформительские блоки", "Стили линий", "Стили заполнения") do to the
// street's library, without the window: the snapshot taken on opening, the styles' names, numbers and
// pictures, the style files, and what OK and Cancel leave behind.
#include <filesystem>
#include <string>
#include <vector>

#include "model/DesignStyles.h"

namespace ulitsa {

class TStreetStructure;

enum class TStyleLibraryKind { Blocks, Lines, Fills };

class TStyleLibraryModel {
 public:
  // Writes the library to a snapshot (its street-file form).
  TStyleLibraryModel(TStreetStructure& street, TStyleLibraryKind kind);

  TStyleLibraryKind Kind() const { return Kind_; }
  // The dialog's title: "Оформительские блоки", "Стили линий", "Стили заполнения".
  std::string Title() const;
  // The style files' filter: "*.PdrBlock" for blocks, "*.PdrLnDef" for line and fill styles.
  std::string StyleFileFilter() const;

  int Count() const;
  std::string Name(int i) const;
  void Rename(int i, const std::string& name);
  // Appends a style with the dialog's defaults ("Новый блок", "Новый стиль") and answers its index.
  int New();
  // Frees the style. Items that use its name keep the name and draw as if it were unknown.
  void Delete(int i);

  // The number edits of the style's panel, in order: "Ширина", "Высота" (blocks); "Ширина", "Период",
  // "Смещение" (line styles); "Период X", "Период Y" (fill styles).
  std::vector<std::string> FieldCaptions() const;
  double Field(int i, int field) const;
  void SetField(int i, int field, double value);

  const TBitmapImage& Picture(int i) const;
  // Reads a bitmap file into the style's picture; a file that cannot be read or is no bitmap raises
  // EUlitsaError and the style keeps its picture.
  void LoadPicture(int i, const std::filesystem::path& file);
  void SavePicture(int i, const std::filesystem::path& file) const;
  // Blocks: the pixel of the picture that falls on the block's point.
  std::pair<int32_t, int32_t> Anchor(int i) const;
  void SetAnchor(int i, int32_t x, int32_t y);

  // Appends the one style record of a style file and answers its index; a file that cannot be read raises
  // EUlitsaError and adds nothing.
  int LoadStyleFile(const std::filesystem::path& file);
  void SaveStyleFile(int i, const std::filesystem::path& file) const;

  // OK: the changes stay; the block library marks the street changed, the line and fill libraries are bound
  // to the street's batches again (BindStyles).
  void Accept();
  // Cancel: the library is emptied and read back from the snapshot, so that the street writes the bytes it
  // wrote before the dialog opened; the line and fill libraries are bound again.
  void Reject();

 private:
  std::vector<uint8_t> Save() const;
  TStreetStructure& Street_;
  TStyleLibraryKind Kind_;
  std::vector<uint8_t> Snapshot_;
};

}  // namespace ulitsa
