/*
 * Runs the colour dialog and translates between its colours, the editors' packed colours and the
 * stored text. The custom colours live in the dialog class itself and so are shared by the whole
 * program: they are loaded from the caller's text before the dialog opens and written back once it
 * closes. The two number forms have opposite byte orders: the packed colour has red in its high
 * byte, the text has blue there.
 */
#include "editors/ui/QtColorChooser.h"

#include <QColorDialog>
#include <cstdio>

#include "base/Text.h"

namespace ulitsa {

namespace {
constexpr int kCustomCount = 16;
constexpr char kPrefix[] = "Color";
}  // namespace

void LoadCustomColors(const std::string& text) {
  for (const std::string& line : SplitLines(text)) {
    // "ColorX=" and at least one hexadecimal digit.
    if (line.size() < 8 || line.compare(0, 5, kPrefix) != 0 || line[6] != '=') continue;
    const int index = line[5] - 'A';
    if (index < 0 || index >= kCustomCount) continue;
    const std::string hex = line.substr(7);
    // The digit check and the limit of eight keep std::stoul from throwing.
    if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
    const unsigned long v = std::stoul(hex, nullptr, 16);
    if (v > 0xFFFFFF) continue;  // not set
    // "ColorB=0000FF" gives index 1 and v = 255, which is pure red, since red is the low byte.
    QColorDialog::setCustomColor(
        index, QColor(static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v >> 16 & 0xFF)));
  }
}

std::string SavedCustomColors() {
  std::vector<std::string> lines;
  for (int i = 0; i < kCustomCount; ++i) {
    const QColor c = QColorDialog::customColor(i);
    char buf[32];
    if (c.isValid())
      std::snprintf(buf, sizeof buf, "%s%c=%02X%02X%02X", kPrefix, 'A' + i, c.blue(), c.green(), c.red());
    else
      std::snprintf(buf, sizeof buf, "%s%c=FFFFFFFF", kPrefix, 'A' + i);
    lines.emplace_back(buf);
  }
  return JoinLines(lines);
}

QColor UiColorToQColor(TUiColor c) {
  return QColor(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF));
}

TUiColor QColorToUiColor(const QColor& c) {
  return UiRgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

bool ChooseUiColor(QWidget* parent, TUiColor& color, std::string& customColors) {
  LoadCustomColors(customColors);
  const QColor chosen = QColorDialog::getColor(UiColorToQColor(color), parent);
  // Saved before the answer is looked at, so custom colours changed in a cancelled dialog are kept
  // too.
  customColors = SavedCustomColors();
  if (!chosen.isValid()) return false;
  color = QColorToUiColor(chosen);
  return true;
}

}  // namespace ulitsa
