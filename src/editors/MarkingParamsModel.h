#pragma once
// The marking parameter dialog ("Параметры разметки") without its window: it works on a copy of the
// street's table of line-marking types and on the street's marking settings of the "Прочие" page; OK gives
// both to the street in one undo step, Cancel drops them.
#include <filesystem>
#include <string>
#include <vector>

#include "items/MarkingParams.h"

namespace ulitsa {

class TMarkingParamsModel {
 public:
  // The flags of an entry, in the order of the dialog's boxes.
  enum TFlag { FullPeriods, Yellow, Plastic, CountItems };

  // The texts of the selected entry's fields: "Период" "%3.1f", "Смещение1" and "Смещение2" "%1.3f",
  // "Коеффициент площади" "%1.4f". With no entry selected every text is empty, every flag false and
  // Enabled false.
  struct TFields {
    bool Enabled = false;
    std::string TextureFile, Period, Disp1, Disp2, Description, SqCoeff;
    bool Flags[4] = {false, false, false, false};
  };

  // The "Прочие" page.
  struct TOther {
    bool ArrowBig = false;  // "Большие ( 7.5 м.)"; off: "Малые ( 5 м.)"
    bool ArrowPlastic = false, IslandPlastic = false, ZebraPlastic = false;
    bool operator==(const TOther&) const = default;
  };

  // The copy of the street's table (the default template's when the street has none yet); the first entry
  // is selected when there is one.
  explicit TMarkingParamsModel(TStreetStructure& street);

  const TLnParamArray& Table() const { return Copy; }
  std::vector<std::string> Names() const;
  // -1: none.
  int Selected() const { return Current; }
  // An index outside the table selects none.
  void Select(int index);
  TFields Fields() const;

  // Each change goes to the selected entry of the copy at once; nothing without a selection. A number
  // text that is not a number a 32-bit float holds is ignored: the entry keeps its value (false).
  void SetTextureFile(const std::string& name);
  // The picture dialog's choice: only the file name is kept.
  void SetTextureFromPath(const std::filesystem::path& picture);
  bool SetPeriod(const std::string& text);
  bool SetDisp1(const std::string& text);
  bool SetDisp2(const std::string& text);
  void SetDescription(const std::string& text);
  bool SetSqCoeff(const std::string& text);
  void SetFlag(TFlag flag, bool on);

  // The preview picture: the selected entry's picture in the marking folder, or "EmptyTex.bmp" when that
  // file does not exist (or nothing is selected).
  std::string PreviewPath() const;
  // The marking folder of the data tree (where the picture dialog opens).
  static std::string MarkingDirectory();

  // "Открыть заготовку": the copy becomes the template's table (EUlitsaError when the file cannot be read;
  // the copy stays). "Сохранить как заготовку": writes the copy.
  void OpenTemplate(const std::filesystem::path& path);
  void SaveTemplate(const std::filesystem::path& path) const;

  TOther Other;

  // OK: the street takes the copy (SetParamTable) and the "Прочие" settings; choosing another arrow size
  // redraws every arrow. Nothing changes (and no undo step is left) when nothing differs.
  void Accept();

 private:
  bool SetNumber(const std::string& text, void (TLnParam::*set)(float));
  TLnParam* Entry();
  TStreetStructure& Street;
  TLnParamArray Copy;
  int Current = -1;
};

}  // namespace ulitsa
