/*
 * Keeps the info cells of a host and turns them into what the status grid paints. Each cell enters
 * its host's list when constructed and leaves it when destroyed, so the list follows the cells'
 * lifetimes. Collect walks that list, drops the cells not to be shown and has each remaining one
 * refresh its value and colours before they are copied into a plain record. The layout code then
 * maps record numbers to columns and rows.
 */
#include "plan/InfoStringAction.h"

#include <algorithm>

#include "plan/PlanHost.h"
#include "session/Settings.h"

namespace ulitsa {

TInfoStringAction::TInfoStringAction(TComponentOwner* owner, std::string category, std::string caption,
                                     TUiColor backColor, TUiColor textColor)
    : TPlanComponent(*owner), Category(std::move(category)), Caption(std::move(caption)) {
  SetDefaultColors(backColor, textColor);
  Host().InfoCells().List_.Add(this);
}

TInfoStringAction::TInfoStringAction(TPlanHost& host, std::string category, std::string caption, TUiColor backColor,
                                     TUiColor textColor)
    : TPlanComponent(host), Category(std::move(category)), Caption(std::move(caption)) {
  SetDefaultColors(backColor, textColor);
  Host().InfoCells().List_.Add(this);
}

TInfoStringAction::~TInfoStringAction() { Host().InfoCells().List_.Remove(this); }

void TInfoStringAction::SetDefaultColors(TUiColor back, TUiColor text) {
  if (text == uicolor::WindowText) text = uicolor::Black;
  DefaultBack_ = BackColor = back;
  DefaultText_ = TextColor = text;
}

std::string TInfoStringAction::GetInfo() {
  // A colour set by OnGetInfo lasts for one showing; without this reset a cell once greyed would
  // stay grey.
  BackColor = DefaultBack_;
  TextColor = DefaultText_;
  std::string info;
  if (OnGetInfo) OnGetInfo(*this, info);
  return info;
}

bool TInfoStringAction::IsValid() { return OnGetValid ? OnGetValid(*this) : true; }

void TInfoStringAction::Click() {
  if (OnClick) OnClick(*this);
}

bool TInfoStringAction::LoadVisible() const {
  return RegReadBool(InfoCellSection(kClassName, Category, Caption), regkeys::Visible, Visible);
}

void TInfoStringAction::SaveVisible() const {
  RegWriteBool(InfoCellSection(kClassName, Category, Caption), regkeys::Visible, Visible);
}

std::vector<std::string> TInfoCellList::ListCategories() const {
  std::vector<std::string> out;
  for (const TInfoStringAction* a : All())
    if (std::find(out.begin(), out.end(), a->Category) == out.end()) out.push_back(a->Category);
  return out;
}

TInfoStringAction* TInfoCellList::FindInfoAction(const std::string& category, const std::string& caption) const {
  for (TInfoStringAction* a : All())
    if (a->Category == category && a->Caption == caption) return a;
  return nullptr;
}

std::vector<TInfoCell> TInfoCellList::Collect() {
  std::vector<TInfoCell> out;
  List_.ForEach([&](TInfoStringAction& a) {
    // LoadVisible comes last because it reads the stored settings, which is skipped for cells
    // already ruled out.
    if (a.Destroying() || !a.Visible || !a.IsValid() || !a.LoadVisible()) return;
    TInfoCell c;
    c.Action = &a;
    // Must precede the copies below, since OnGetInfo may change the hint and both colours as well
    // as the value.
    c.Value = a.GetInfo();
    c.Text = a.Caption + " = " + c.Value;
    c.Hint = a.Hint;
    c.BackColor = a.BackColor;
    c.TextColor = a.TextColor;
    c.Clickable = static_cast<bool>(a.OnClick);
    if (a.Images && a.ImageIndex >= 0) {
      c.Image = a.Images;
      c.ImageIndex = a.ImageIndex;
    } else if (c.Clickable) {
      c.Image = &InfoImageList;
      c.ImageIndex = 0;
    }
    c.TextLeft = c.Image ? 21 : 3;
    out.push_back(std::move(c));
  });
  return out;
}

int TInfoGridLayout::CellAt(int column, int row, int count) const {
  // Without the column test, column 3 of a 3-column grid would answer with the first cell of the
  // next row.
  if (column < 0 || column >= Columns || row < 0 || row >= Rows) return -1;
  const int i = row * Columns + column;
  return i < count ? i : -1;
}

TInfoGridLayout InfoGridLayout(int clientWidth, int count, int defaultColWidth) {
  TInfoGridLayout g;
  g.Columns = defaultColWidth > 0 ? std::max(1, clientWidth / defaultColWidth) : 1;
  // With 3 columns, 7 cells give 6 / 3 + 1 = 3 rows, and no cells give 0 / 3 + 1 = 1.
  g.Rows = std::max(0, count - 1) / g.Columns + 1;
  return g;
}

}  // namespace ulitsa
