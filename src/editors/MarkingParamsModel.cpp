/*
 * Keeps the marking parameter dialog's working state apart from the street until OK. The
 * constructor fills Copy and Other from the street, the setters change the entry at Current, and
 * Accept compares both with the street and writes back what differs. Current is either -1 or a
 * valid index into Copy, and whatever replaces Copy must set it again.
 */
#include "editors/MarkingParamsModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Numbers.h"
#include "model/Undo.h"
#include "session/Directories.h"

namespace ulitsa {

TMarkingParamsModel::TMarkingParamsModel(TStreetStructure& street) : Street(street), Copy(ParamTable(street)) {
  Current = Copy.empty() ? -1 : 0;
  Other.ArrowBig = street.ArrowBig != 0;
  Other.ArrowPlastic = street.ArrowPlastic != 0;
  Other.IslandPlastic = street.IslandPlastic != 0;
  Other.ZebraPlastic = street.ZebraPlastic != 0;
}

std::vector<std::string> TMarkingParamsModel::Names() const {
  std::vector<std::string> names;
  for (const TLnParam& p : Copy) names.push_back(p.Name());
  return names;
}

void TMarkingParamsModel::Select(int index) {
  // Keeps the rule that Entry, Fields and PreviewPath rely on when they index Copy without a
  // further check.
  Current = index >= 0 && static_cast<size_t>(index) < Copy.size() ? index : -1;
}

TLnParam* TMarkingParamsModel::Entry() { return Current < 0 ? nullptr : &Copy[static_cast<size_t>(Current)]; }

TMarkingParamsModel::TFields TMarkingParamsModel::Fields() const {
  TFields f;
  if (Current < 0) return f;
  const TLnParam& p = Copy[static_cast<size_t>(Current)];
  f.Enabled = true;
  f.TextureFile = p.TextureFile();
  f.Period = FormatFixedWidth(p.Period(), 3, 1);
  f.Disp1 = FormatFixedWidth(p.Disp1(), 1, 3);
  f.Disp2 = FormatFixedWidth(p.Disp2(), 1, 3);
  f.Description = p.Description();
  f.SqCoeff = FormatFixedWidth(p.SqCoeff(), 1, 4);
  f.Flags[FullPeriods] = p.FullPeriods();
  f.Flags[Yellow] = p.Yellow();
  f.Flags[Plastic] = p.Plastic();
  f.Flags[CountItems] = p.CountItems();
  return f;
}

void TMarkingParamsModel::SetTextureFile(const std::string& name) {
  if (TLnParam* p = Entry()) p->SetTextureFile(name);
}

void TMarkingParamsModel::SetTextureFromPath(const std::filesystem::path& picture) {
  SetTextureFile(picture.filename().string());
}

bool TMarkingParamsModel::SetNumber(const std::string& text, void (TLnParam::*set)(float)) {
  TLnParam* p = Entry();
  const std::optional<double> v = ParseFloat(text);
  // The range test comes before the cast, because converting a double beyond the float range is
  // undefined: "1e39" answers false and the entry keeps its value.
  if (!p || !v || std::fabs(*v) > std::numeric_limits<float>::max()) return false;
  (p->*set)(static_cast<float>(*v));
  return true;
}

bool TMarkingParamsModel::SetPeriod(const std::string& text) { return SetNumber(text, &TLnParam::SetPeriod); }
bool TMarkingParamsModel::SetDisp1(const std::string& text) { return SetNumber(text, &TLnParam::SetDisp1); }
bool TMarkingParamsModel::SetDisp2(const std::string& text) { return SetNumber(text, &TLnParam::SetDisp2); }
bool TMarkingParamsModel::SetSqCoeff(const std::string& text) { return SetNumber(text, &TLnParam::SetSqCoeff); }

void TMarkingParamsModel::SetDescription(const std::string& text) {
  if (TLnParam* p = Entry()) p->SetDescription(text);
}

void TMarkingParamsModel::SetFlag(TFlag flag, bool on) {
  TLnParam* p = Entry();
  if (!p) return;
  // SetFlags takes the four flags together, so the other three are read back first. The array must
  // keep the order of TFlag: Yellow is 1 and replaces f[1].
  bool f[4] = {p->FullPeriods(), p->Yellow(), p->Plastic(), p->CountItems()};
  f[flag] = on;
  p->SetFlags(f[0], f[1], f[2], f[3]);
}

std::string TMarkingParamsModel::MarkingDirectory() { return DataFilePath(kMarkingFolder); }

std::string TMarkingParamsModel::PreviewPath() const {
  if (Current >= 0) {
    const std::string file = Copy[static_cast<size_t>(Current)].TextureFile();
    const std::string path = MarkingTexturePath(file);
    // With an error code, a failed file check answers false instead of throwing, and the empty
    // texture is used.
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  }
  return DataFilePath(kEmptyTextureFile);
}

void TMarkingParamsModel::OpenTemplate(const std::filesystem::path& path) {
  // When reading throws, neither line takes effect, so table and selection stay as they were.
  // After a successful read the old index could lie outside the new table, so it is reset.
  Copy = ReadLnRazmetFile(path);
  Current = Copy.empty() ? -1 : 0;
}

void TMarkingParamsModel::SaveTemplate(const std::filesystem::path& path) const { WriteLnRazmetFile(path, Copy); }

void TMarkingParamsModel::Accept() {
  // The values follow the member order of TOther, and the != 0 turns them into booleans as in the
  // constructor, so the comparison with Other is like for like.
  const TOther before{Street.ArrowBig != 0, Street.ArrowPlastic != 0, Street.IslandPlastic != 0,
                      Street.ZebraPlastic != 0};
  const bool tableChanged = !SameParamTable(Copy, ParamTable(Street));
  if (!tableChanged && before == Other) return;
  TUndoStep step(Street, "Параметры разметки");
  // The street is noted before the first write, so that the step holds its earlier state.
  NoteStreetChange(Street);
  if (tableChanged) SetParamTable(Street, Copy);
  // Called on a real change only, since it redraws the arrows; the other settings are plain
  // assignments.
  if (Other.ArrowBig != before.ArrowBig) Street.SetArrowBig(Other.ArrowBig);
  Street.ArrowPlastic = Other.ArrowPlastic;
  Street.IslandPlastic = Other.IslandPlastic;
  Street.ZebraPlastic = Other.ZebraPlastic;
  Street.SetModified();
}

}  // namespace ulitsa
