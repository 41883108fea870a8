#pragma once
// Info cells: the cells of the status grid under the drawing box, each showing its caption, " = " and a
// value in colours of its own, and clickable. The cells join their host's list in creation order; the grid
// is rebuilt from it after every frame (TInfoCellList::Collect), so that it shows the values of the frame on
// screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plan/ImageLists.h"
#include "plan/PlanComponent.h"

namespace ulitsa {

// A colour of the window: 0x00RRGGBB, or a system colour (0xFF0000nn) that the window resolves.
using TUiColor = uint32_t;
constexpr TUiColor UiRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TUiColor>(r) << 16 | static_cast<TUiColor>(g) << 8 | b;
}
constexpr bool IsSystemColor(TUiColor c) { return (c >> 24) == 0xFF; }
namespace uicolor {
inline constexpr TUiColor Window = 0xFF000005;
inline constexpr TUiColor WindowText = 0xFF000008;
inline constexpr TUiColor ButtonFace = 0xFF00000F;
inline constexpr TUiColor Black = UiRgb(0, 0, 0);
inline constexpr TUiColor Red = UiRgb(255, 0, 0);
inline constexpr TUiColor Grey = UiRgb(128, 128, 128);
inline constexpr TUiColor Teal = UiRgb(0, 128, 128);
}  // namespace uicolor

class TInfoStringAction : public TPlanComponent {
 public:
  static constexpr char kClassName[] = "TInfoStringAction";
  using TGetInfoEvent = std::function<void(TInfoStringAction&, std::string& info)>;
  using TGetValidEvent = std::function<bool(TInfoStringAction&)>;
  using TNotify = std::function<void(TInfoStringAction&)>;

  // The colours given become the defaults; a text colour equal to the system window-text colour becomes
  // black. owner: not null; the cell joins the owner's host.
  TInfoStringAction(TComponentOwner* owner, std::string category, std::string caption,
                    TUiColor backColor = uicolor::Window, TUiColor textColor = uicolor::Black);
  // A cell of no owner on the host.
  TInfoStringAction(TPlanHost& host, std::string category, std::string caption, TUiColor backColor = uicolor::Window,
                    TUiColor textColor = uicolor::Black);
  ~TInfoStringAction() override;

  std::string Category;
  std::string Caption;
  std::string Hint;
  int ImageIndex = -1;
  // The image list of the cell's image; none: no image of its own.
  const TImageListInfo* Images = nullptr;
  bool Visible = true;
  // The handler may also change TextColor and BackColor for this showing.
  TGetInfoEvent OnGetInfo;
  // Unassigned: always valid.
  TGetValidEvent OnGetValid;
  TNotify OnClick;
  TUiColor BackColor, TextColor;

  TUiColor DefaultBackColor() const { return DefaultBack_; }
  TUiColor DefaultTextColor() const { return DefaultText_; }
  // Makes the colours the defaults (as the constructor does).
  void SetDefaultColors(TUiColor back, TUiColor text);

  // The default colours are restored, then OnGetInfo fills the text.
  std::string GetInfo();
  bool IsValid();
  void Click();

  // The stored "Visible" of the cell (under InfoCellSection of the class name, category and caption);
  // the cell's Visible when nothing is stored.
  bool LoadVisible() const;
  // Stores the cell's Visible.
  void SaveVisible() const;

 private:
  TUiColor DefaultBack_, DefaultText_;
};

// One cell of the grid as it is painted.
struct TInfoCell {
  // The cell's action; nullptr once it is destroyed.
  TWeakRef<TInfoStringAction> Action;
  std::string Text;  // Caption + " = " + value
  std::string Value;
  std::string Hint;
  TUiColor BackColor = uicolor::Window, TextColor = uicolor::Black;
  // The image drawn at (left + 1, top + 1): the cell's list at ImageIndex, else InfoImageList's image 0 for
  // a clickable cell, else none (Image == nullptr).
  const TImageListInfo* Image = nullptr;
  int ImageIndex = -1;
  // Where the text starts from the cell's left: 21 after an image, 3 without.
  int TextLeft = 3;
  bool Clickable = false;
};

// The info cells of one host, in creation order.
class TInfoCellList {
 public:
  std::vector<TInfoStringAction*> All() const { return List_.Members(); }
  // Each distinct category of the cells in creation order.
  std::vector<std::string> ListCategories() const;
  TInfoStringAction* FindInfoAction(const std::string& category, const std::string& caption) const;
  // In creation order, every cell that is Visible, valid and stored visible, and not being destroyed, with
  // its text and colours of now.
  std::vector<TInfoCell> Collect();

 private:
  friend class TInfoStringAction;
  TRegistryList<TInfoStringAction> List_;
};

struct TInfoGridLayout {
  int Columns = 1, Rows = 1;
  // The cell at (column, row); -1 for an empty cell.
  int CellAt(int column, int row, int count) const;
};
inline constexpr int kInfoDefaultColWidth = 200;
inline constexpr int kInfoRowHeight = 16;
// ClientWidth div DefaultColWidth columns (at least 1), as many rows as the cells fill row by row (at least 1).
TInfoGridLayout InfoGridLayout(int clientWidth, int count, int defaultColWidth = kInfoDefaultColWidth);

}  // namespace ulitsa
