#pragma once
// Plan sheets through the QPainter backend: tile surfaces for the tiled outputs, and the sheet as a vector
// PDF page at the paper's size. Both need a QGuiApplication.
#include <filesystem>
#include <memory>

#include "print/SheetOutput.h"

class QPaintDevice;

namespace ulitsa {

// Off-screen surfaces drawn by the QPainter backend.
std::unique_ptr<ISheetSurface> MakePainterSheetSurface(int side);

// Draws the printable area of the sheet onto a device whose drawing area is the printable area (a PDF
// page or a printer with the sheet's indents as margins).
void DrawSheetOnDevice(TPlanDefineItem& sheet, QPaintDevice& device, bool withFrame);

// Writes the sheet as a one-page PDF of the paper's size in millimetres, the indents as the page's
// margins, drawn as vectors at `dpi` device units per inch. Answers false when stopped (the progress is
// asked once, before drawing); then no file is left.
bool WriteSheetPdf(TPlanDefineItem& sheet, const std::filesystem::path& path, bool withFrame,
                   const TSheetProgressFn& progress = {}, int dpi = 1200);

}  // namespace ulitsa
