#pragma once
// Printers as the sheets see them: where a printer's settings are kept, and whether a sheet's format and
// margins fit what the printer can do.
#include <string>

namespace ulitsa {

// The settings section of a printer: "Printers\" + the name with every "\" and "/" made "%" (so a network
// printer "\\server\queue" is kept under "Printers\%%server%queue").
std::string PrinterSettingsSection(const std::string& printerName);

// What a printer gives for a page of the requested size, in device pixels, and the largest page it takes
// in millimetres.
struct TPrinterPage {
  double PhysicalWidth = 0, PhysicalHeight = 0;    // the whole page
  double PrintableWidth = 0, PrintableHeight = 0;  // the area it can print
  double OffsetX = 0, OffsetY = 0;                 // where that area starts
  double DpiX = 0, DpiY = 0;
  double MaxWidthMm = 0, MaxHeightMm = 0;
};

// The lines (each ending in "\r") that say where the sheet's format (mm) and margins (mm) exceed what the
// printer can do; empty when the sheet fits. A page without a resolution gives one line saying so.
std::string CheckSheetFormat(const TPrinterPage& page, int height, int width, int bottom, int top, int right, int left);

}  // namespace ulitsa
