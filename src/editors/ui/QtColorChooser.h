#pragma once
// The system colour dialog of the editors, with its sixteen custom colours kept as one stored text: lines
// "ColorA=BBGGRR" to "ColorP=BBGGRR" (hexadecimal, blue in the high byte; "FFFFFFFF" for a colour not set),
// as the settings value "CustomColors", "List" holds them.
#include <QColor>
#include <string>

#include "plan/InfoStringAction.h"

class QWidget;

namespace ulitsa {

// Gives the dialog the custom colours of the text; lines of other forms are skipped, colours the text does
// not name stay as they are.
void LoadCustomColors(const std::string& text);
// The dialog's sixteen custom colours as text.
std::string SavedCustomColors();

QColor UiColorToQColor(TUiColor c);
TUiColor QColorToUiColor(const QColor& c);

// The colour dialog preset to `color`, with `customColors` loaded first and saved back after. OK answers
// true with the choice in `color`.
bool ChooseUiColor(QWidget* parent, TUiColor& color, std::string& customColors);

}  // namespace ulitsa
