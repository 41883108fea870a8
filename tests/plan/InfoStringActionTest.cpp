// Info cells and the grid built from them; key positions of the Russian layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "plan/InfoStringAction.h"
#include "plan/PlanEvents.h"
#include "plan/PlanHost.h"
#include "session/Settings.h"

using namespace ulitsa;

namespace {

// Reads info cells both singly, through GetInfo, and as the grid that InfoCells().Collect() builds
// from them. A cell's text comes from its hook on each call, while its place in the grid depends
// on its live flags, its owner and the visibility stored in the settings. The tests that save
// visibility therefore open a scoped settings store before they create cells. The layout
// arithmetic and the key mapping are plain functions, checked against tables of cases.
std::vector<std::string> Texts(const std::vector<TInfoCell>& cells) {
  std::vector<std::string> out;
  for (const TInfoCell& c : cells) out.push_back(c.Text);
  return out;
}

TEST(InfoStringActionTest, GetInfoStartsFromTheDefaultColoursEveryTime) {
  TPlanHost Host;
  TInfoStringAction cell(Host, "Выборка", "Тип", uicolor::Window, uicolor::WindowText);
  EXPECT_EQ(cell.TextColor, uicolor::Black);  // the window-text colour becomes black
  bool differ = true;
  cell.OnGetInfo = [&](TInfoStringAction& a, std::string& info) {
    if (differ) {
      info = "***";
      a.TextColor = uicolor::Grey;
    } else {
      info = "Бордюр";
    }
  };
  EXPECT_EQ(cell.GetInfo(), "***");
  EXPECT_EQ(cell.TextColor, uicolor::Grey);
  differ = false;
  // The hook sets no colour this time, so the black below shows that GetInfo put the default back
  // before calling it; otherwise the grey of the last call would stay.
  EXPECT_EQ(cell.GetInfo(), "Бордюр");
  EXPECT_EQ(cell.TextColor, uicolor::Black);
  EXPECT_EQ(cell.BackColor, uicolor::Window);
}

TEST(InfoStringActionTest, GridTakesVisibleValidStoredVisibleCellsInCreationOrder) {
  TPlanHost Host;
  TScopedSettingsStore settings;
  TInfoStringAction count(Host, "Выборка", "Выбрано объектов", uicolor::Window, uicolor::Teal);
  TInfoStringAction invalid(Host, "Выборка", "Тип");
  TInfoStringAction hidden(Host, "Редактор точек", "Длина ребра");
  TInfoStringAction storedOff(Host, "Редактор точек", "Индекс");
  TInfoStringAction clickable(Host, "Бордюр", "Высота");
  TInfoStringAction ownImage(Host, "Бордюр", "Вид");
  TComponentOwner retired(Host);
  TInfoStringAction dying(&retired, "Бордюр", "Длина");
  retired.Retire();

  count.OnGetInfo = [](TInfoStringAction&, std::string& s) { s = "3"; };
  count.Hint = "Бордюр\rГазон";
  invalid.OnGetValid = [](TInfoStringAction&) { return false; };
  hidden.Visible = false;
  // Saves "off" and then turns the live flag on again, so that only the stored value can keep this
  // cell out of the grid.
  storedOff.Visible = false;
  storedOff.SaveVisible();
  storedOff.Visible = true;
  clickable.OnClick = [](TInfoStringAction&) {};
  ownImage.Images = &ItemsImageList;
  ownImage.ImageIndex = 7;

  const std::vector<TInfoCell> cells = Host.InfoCells().Collect();
  // The value is joined to the caption with " = ", and a cell without a value keeps the sign.
  EXPECT_EQ(Texts(cells), (std::vector<std::string>{"Выбрано объектов = 3", "Высота = ", "Вид = "}));
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].Action.Get(), &count);
  EXPECT_EQ(cells[0].Value, "3");
  EXPECT_EQ(cells[0].Hint, "Бордюр\rГазон");
  EXPECT_EQ(cells[0].TextColor, uicolor::Teal);
  // Images: none, the clickable mark, the cell's own.
  EXPECT_EQ(cells[0].Image, nullptr);
  // The text starts at 3 without an image and at 21 with one, whichever list the image is from.
  EXPECT_EQ(cells[0].TextLeft, 3);
  EXPECT_EQ(cells[1].Image, &InfoImageList);
  EXPECT_EQ(cells[1].ImageIndex, 0);
  EXPECT_EQ(cells[1].TextLeft, 21);
  EXPECT_EQ(cells[2].Image, &ItemsImageList);
  EXPECT_EQ(cells[2].ImageIndex, 7);
  EXPECT_EQ(cells[2].TextLeft, 21);
}

TEST(InfoStringActionTest, StoredVisibilityLivesUnderItsClassCategoryAndCaption) {
  TPlanHost Host;
  TScopedSettingsStore settings;
  TInfoStringAction cell(Host, "Тротуар/Газон", "Площадь\\м2");
  EXPECT_TRUE(cell.LoadVisible());  // nothing stored: the cell's Visible
  cell.Visible = false;
  EXPECT_FALSE(cell.LoadVisible());
  cell.SaveVisible();
  // The stored value now disagrees with the live flag, and the stored one wins.
  cell.Visible = true;
  EXPECT_FALSE(cell.LoadVisible());
  // One key per cell: the "/" and "\" of the texts split nothing.
  EXPECT_EQ(settings.Store().ReadBool("TInfoStringAction\\ActionStates\\Тротуар%2FГазон\\Площадь%5Cм2", "Visible"),
            std::optional<bool>(false));
  // Its category is the first half of the other cell's category. Had the slash split the key, the
  // two cells would share a branch of the settings.
  TInfoStringAction other(Host, "Тротуар", "Газон");
  EXPECT_TRUE(other.LoadVisible());
}

TEST(InfoStringActionTest, CategoriesAndLookup) {
  TPlanHost Host;
  // "Тип" stands in two categories, so a caption alone does not identify a cell; the lookup needs
  // both texts.
  TInfoStringAction a(Host, "Выборка", "Тип"), b(Host, "Редактор точек", "Тип"), c(Host, "Выборка", "Группа");
  EXPECT_EQ(Host.InfoCells().ListCategories(), (std::vector<std::string>{"Выборка", "Редактор точек"}));
  EXPECT_EQ(Host.InfoCells().FindInfoAction("Редактор точек", "Тип"), &b);
  EXPECT_EQ(Host.InfoCells().FindInfoAction("Выборка", "Группа"), &c);
  EXPECT_EQ(Host.InfoCells().FindInfoAction("Выборка", "Длина"), nullptr);
}

TEST(InfoStringActionTest, GridLayout) {
  struct TCase {
    int Width, Count, Columns, Rows;
  };
  // The figures follow from columns of 200 pixels: 450 gives 2 columns, and 5 cells then need 3
  // rows. Both results are at least 1, even for no cells or zero width.
  const TCase cases[] = {
      {1000, 7, 5, 2}, {1000, 5, 5, 1}, {1000, 0, 5, 1}, {450, 5, 2, 3}, {199, 4, 1, 4},  // narrower than one column
      {0, 2, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " px, " + std::to_string(c.Count) + " cells");
    const TInfoGridLayout g = InfoGridLayout(c.Width, c.Count);
    EXPECT_EQ(g.Columns, c.Columns);
    EXPECT_EQ(g.Rows, c.Rows);
  }
  // Filled row by row.
  const TInfoGridLayout g = InfoGridLayout(450, 5);
  EXPECT_EQ(g.CellAt(1, 0, 5), 1);
  EXPECT_EQ(g.CellAt(0, 2, 5), 4);
  // Column 1 of row 2 would be cell 2 * 2 + 1 = 5, past the last index 4. Below, column 2 does not
  // exist; unchecked, it would give index 2, which belongs to the next row.
  EXPECT_EQ(g.CellAt(1, 2, 5), -1);
  EXPECT_EQ(g.CellAt(2, 0, 5), -1);
}

TEST(KeyPositionTest, KeysByPosition) {
  struct TCase {
    TKeyEvent Event;
    TKeyCode Expected;
  };
  const auto ev = [](TKeyCode key, uint32_t scan, const char* text) {
    TKeyEvent e;
    e.Key = key;
    e.NativeScanCode = scan;
    e.Text = text;
    return e;
  };
  // Key 0 stands for a letter the system gave no code for; the scan code or the text then decides.
  // "\xD0" is the first byte of a two-byte UTF-8 letter without its second, and gives 0 like an
  // unknown letter.
  const TCase cases[] = {
      {ev(0, 24, "й"), 'Q'},
      {ev(0, 52, "я"), 'Z'},
      {ev(0, 0, "Ф"), 'A'},
      {ev(0, 0, "ё"), vk::OemTilde},
      {ev(0, 0, "Ё"), vk::OemTilde},
      {ev(0, 59, "б"), vk::OemComma},
      {ev(0, 65, " "), vk::Space},
      {ev('N', 24, "n"), 'N'},  // a Latin letter is taken as typed
      {ev(vk::F(4), 0, ""), vk::F(4)},
      {ev(0, 0, "ü"), 0},
      {ev(0, 0, ""), 0},
      {ev(0, 0, "\xD0"), 0},
      {ev(0, 39, "ы"), 'S'},
      {ev(0, 10, "1"), '1'},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Event.Text + " at " + std::to_string(c.Event.NativeScanCode));
    EXPECT_EQ(EffectiveKeyCode(c.Event), c.Expected);
  }
  // Every Russian letter has a position, distinct from the others'.
  std::vector<TKeyCode> seen;
  // Covers the 32 consecutive code points from а to я; ё lies outside that range and is checked in
  // the table above.
  for (char32_t c = U'а'; c <= U'я'; ++c) {
    const TKeyCode k = KeyCodeOfRussianLetter(c);
    EXPECT_NE(k, 0) << static_cast<uint32_t>(c);
    // Looks among the earlier letters before adding this one, so each pair is compared once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0) << static_cast<uint32_t>(c);
    seen.push_back(k);
  }
}

}  // namespace
