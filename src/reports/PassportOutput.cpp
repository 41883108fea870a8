/*
 * Gathers a street's passport values and per-kind totals into one report while constructing, so
 * the object is a snapshot that later changes to the street do not reach. WriteTo saves that
 * report under the name FileName derives from the street file. Rows carry a null item because
 * their figures belong to no single object.
 */
#include "reports/PassportOutput.h"

#include "base/Numbers.h"
#include "model/AbstractItem.h"
#include "model/Kinds.h"
#include "model/StreetStructure.h"
#include "session/dialogs/OptionsDialogModels.h"

namespace ulitsa {

namespace {
constexpr char kHeader[] = "Раздел#Показатель#Значение";
}  // namespace

TPassportOutput::TPassportOutput(TStreetStructure& street) : Report_(kHeader) {
  const TPassportDataModel passport(street);
  const std::vector<std::string> values = passport.Values();
  const auto& fields = TPassportDataModel::Fields();
  // Captions and values pair by index; stopping at the shorter list keeps a length mismatch from
  // reading past either end.
  for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
    Report_.AddRow({"Паспорт", fields[i].Caption, values[i]}, nullptr);

  for (const TKindTraits& kind : kKindTraits) {
    const TItemList& list = street.ItemList(kind.Kind);
    if (list.Count() == 0) continue;
    Report_.AddRow({kind.Name, "Количество", FormatInt(list.Count())}, nullptr);
    // An area kind that is not closed matches neither branch and gets only its count row.
    if (kind.Shape == TKindShape::Area && kind.Closed) {
      Report_.AddRow({kind.Name, "Площадь, кв.м", FormatFixed(street.KindArea(TagOf(kind.Kind)), 1)}, nullptr);
    } else if (kind.Shape == TKindShape::Line) {
      double sum = 0;
      for (int i = 0; i < list.Count(); ++i) sum += list.Items(i)->Points.Length();
      Report_.AddRow({kind.Name, "Длина, м", FormatFixed(sum, 1)}, nullptr);
    }
  }
}

std::string TPassportOutput::FileName(const std::string& streetFile) {
  std::filesystem::path name = std::filesystem::path(streetFile).filename();
  // Only the last extension is replaced: "a.b.pdr" gives "a.b.txt".
  name.replace_extension(".txt");
  return name.string();
}

std::filesystem::path TPassportOutput::WriteTo(const std::filesystem::path& folder,
                                               const std::string& streetFile) const {
  const std::filesystem::path path = folder / FileName(streetFile);
  Report_.SaveToFile(path);
  return path;
}

}  // namespace ulitsa
