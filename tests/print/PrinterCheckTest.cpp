// The printer check of a sheet's format and margins, and where a printer's settings are kept.
#include <gtest/gtest.h>

#include "print/PrinterCheck.h"

using namespace ulitsa;

namespace {
// An A4 printer at 600 dpi whose printable area starts 5 mm from each edge, taking pages up to A3.
TPrinterPage A4Printer() {
  // Pixels per millimetre, about 23.62, so the 210 mm width becomes about 4961 pixels.
  const double px = 600 / 25.4;
  // Sizes and offsets are in pixels, but the last two values, the largest width and length, are in
  // millimetres. The right margin follows as 210 - 200 - 5 = 5 mm.
  return TPrinterPage{210 * px, 297 * px, 200 * px, 287 * px, 5 * px, 5 * px, 600, 600, 297, 420};
}
}  // namespace

TEST(PrinterCheck, SheetsThatFitAndTheLinesOfThoseThatDoNot) {
  struct TCase {
    const char* Name;
    // Same order as the arguments of CheckSheetFormat: height before width, and left last. The
    // messages come in another order: left, top, right, bottom.
    int Height, Width, Bottom, Top, Right, Left;
    std::string Expected;
  };
  const TCase cases[] = {
      {"A4 with 20/10/10/20", 297, 210, 20, 10, 10, 20, ""},
      {"margins at the printer's edge", 297, 210, 5, 5, 5, 5, ""},
      {"too wide", 297, 420, 20, 10, 10, 20,
       "Заказанная ширина страницы -   420 мм. Возможность принтера -   297 мм.\r"},
      {"too long", 500, 210, 20, 10, 10, 20,
       "Заказанная длина страницы -   500 мм. Возможность принтера -   420 мм.\r"},
      {"every margin too small", 297, 210, 1, 2, 3, 4,
       "Заказанный левый отступ -     4 мм. Возможность принтера -     5 мм.\r"
       "Заказанный верхний отступ -     2 мм. Возможность принтера -     5 мм.\r"
       "Заказанный правый отступ -     3 мм. Возможность принтера -     5 мм.\r"
       "Заказанный нижний отступ -     1 мм. Возможность принтера -     5 мм.\r"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CheckSheetFormat(A4Printer(), c.Height, c.Width, c.Bottom, c.Top, c.Right, c.Left), c.Expected);
  }
  // A page left at its default values must give a message, not pass as a fit.
  EXPECT_FALSE(CheckSheetFormat(TPrinterPage{}, 297, 210, 20, 10, 10, 20).empty());
}

TEST(PrinterCheck, SettingsSectionOfLocalAndNetworkPrinters) {
  EXPECT_EQ(PrinterSettingsSection("HP LaserJet"), "Printers\\HP LaserJet");
  // Backslashes separate the levels of a section name, so those inside a printer's name become
  // percent signs, one for one. A forward slash is replaced too.
  EXPECT_EQ(PrinterSettingsSection("\\\\server\\queue"), "Printers\\%%server%queue");
  EXPECT_EQ(PrinterSettingsSection("a/b"), "Printers\\a%b");
}
