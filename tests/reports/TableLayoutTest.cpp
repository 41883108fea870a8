// What a table window keeps per report title.
#include <gtest/gtest.h>

#include "reports/TableLayout.h"
#include "session/Settings.h"

using namespace ulitsa;

TEST(TableLayout, EachTitleKeepsItsOwnPlaceAndColumns) {
  TScopedSettingsStore store;
  SaveTableLayout("Таблица борта", {{10, 20, 500, 300}, {40, 0, 120}});
  SaveTableLayout("Таблица a\\b", {{1, 2, 3, 4}, {5}});
  EXPECT_EQ(RegReadInteger("TTablePreviewForm\\Таблица борта", "ColW2", -1), 120);
  EXPECT_EQ(RegReadInteger("TTablePreviewForm\\Таблица борта", "Width", -1), 500);
  // A "\" of a title does not split the section.
  EXPECT_EQ(TableLayoutSection("Таблица a\\b"), "TTablePreviewForm\\Таблица a%5Cb");
  EXPECT_EQ(RegReadInteger(TableLayoutSection("Таблица a\\b"), "ColW0", -1), 5);

  // Zero and missing values keep the defaults; a fourth column was never stored.
  TTableLayout layout{{7, 8, 9, 11}, {50, 60, 70, 80}};
  LoadTableLayout("Таблица борта", layout);
  EXPECT_EQ(layout.Rect, (TFormRect{10, 20, 500, 300}));
  EXPECT_EQ(layout.ColumnWidths, (std::vector<int>{40, 60, 120, 80}));
  TTableLayout fresh{{7, 8, 9, 11}, {50}};
  LoadTableLayout("Таблица никогда не открытая", fresh);
  EXPECT_EQ(fresh.Rect, (TFormRect{7, 8, 9, 11}));
  EXPECT_EQ(fresh.ColumnWidths, (std::vector<int>{50}));
  // A negative size is no size; a negative place is one (a screen left of the first).
  SaveTableLayout("Таблица странная", {{-100, 0, -5, 0}, {-3}});
  TTableLayout odd{{7, 8, 9, 11}, {50}};
  LoadTableLayout("Таблица странная", odd);
  EXPECT_EQ(odd.Rect, (TFormRect{-100, 8, 9, 11}));
  EXPECT_EQ(odd.ColumnWidths, (std::vector<int>{50}));
}

TEST(TableLayout, TheSaveFolderIsThatOfTheLastSavedFile) {
  TScopedSettingsStore store;
  EXPECT_EQ(SaveTableFolder(), "");
  RememberSaveTableFolder("/home/user/отчеты/борт.txt");
  EXPECT_EQ(SaveTableFolder(), "/home/user/отчеты");
  EXPECT_EQ(RegReadString("TTablePreviewForm", "SaveTableDir"), "/home/user/отчеты");
}
