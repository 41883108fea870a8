/*
 * Converts a printer's page from device pixels to millimetres and adds a message line for each
 * size or margin of the sheet that does not fit it.
 */
#include "print/PrinterCheck.h"

#include <cmath>
#include <cstdio>

namespace ulitsa {

namespace {

std::string Line(const char* what, int asked, double can) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s - %5d мм. Возможность принтера - %5.0f мм.\r", what, asked, can);
  return buf;
}

}  // namespace

std::string PrinterSettingsSection(const std::string& printerName) {
  std::string name = printerName;
  for (char& c : name)
    if (c == '\\' || c == '/') c = '%';
  return "Printers\\" + name;
}

std::string CheckSheetFormat(const TPrinterPage& p, int height, int width, int bottom, int top, int right, int left) {
  // Written as a negation so that NaN is refused too, before the divisions below.
  if (!(p.DpiX > 0) || !(p.DpiY > 0)) return "Принтер не сообщает своего разрешения.\r";
  const double mmX = 25.4 / p.DpiX, mmY = 25.4 / p.DpiY;
  std::string msg;
  // Up to 1 mm of rounding passes: 2480 pixels at 300 DPI are 209.97 mm and match 210.
  if (std::fabs(p.PhysicalWidth * mmX - width) > 1) msg += Line("Заказанная ширина страницы", width, p.MaxWidthMm);
  if (std::fabs(p.PhysicalHeight * mmY - height) > 1) msg += Line("Заказанная длина страницы", height, p.MaxHeightMm);
  if (const double m = p.OffsetX * mmX; left < m) msg += Line("Заказанный левый отступ", left, m);
  if (const double m = p.OffsetY * mmY; top < m) msg += Line("Заказанный верхний отступ", top, m);
  // The strip on the right is what the printable area and its offset leave: 2480 - 2400 - 40 = 40
  // pixels, 3.39 mm at 300 DPI, so a margin of 3 is reported.
  if (const double m = (p.PhysicalWidth - p.PrintableWidth - p.OffsetX) * mmX; right < m)
    msg += Line("Заказанный правый отступ", right, m);
  if (const double m = (p.PhysicalHeight - p.PrintableHeight - p.OffsetY) * mmY; bottom < m)
    msg += Line("Заказанный нижний отступ", bottom, m);
  return msg;
}

}  // namespace ulitsa
