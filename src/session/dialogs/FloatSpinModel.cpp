/*
 * Holds the number behind a spin edit and works out the button layout from the edit's size. A
 * button's step goes from Buttons to Spin, while typed text goes to TextChanged, which stores it
 * unrounded. The preview model passes on each change and can send its starting value again.
 */
#include "session/dialogs/FloatSpinModel.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"

namespace ulitsa {

TFloatSpinModel::TFloatSpinModel(int intSpins, int fraSpins, double value) : ValueValue(value) {
  SetIntSpins(intSpins);
  SetFraSpins(fraSpins);
}

void TFloatSpinModel::SetIntSpins(int n) { IntSpinsValue = std::clamp(n, 0, 300); }

void TFloatSpinModel::SetFraSpins(int n) { FraSpinsValue = std::clamp(n, 0, 15); }

std::string TFloatSpinModel::Text() const { return FormatFixedWidth(ValueValue, 3, FraSpinsValue); }

std::vector<TFloatSpinModel::TButton> TFloatSpinModel::Buttons(int editWidth, int editHeight) const {
  std::vector<TButton> buttons;
  const int w = editHeight * 2 / 3;
  int x = editWidth;
  for (int i = 0; i < FraSpinsValue; ++i) {
    x -= w;
    // With width 100, height 24, two fraction and three integer spins, w is 16: steps 0.01 and 0.1
    // sit at 84 and 68, then after a gap of 6 come 1, 10 and 100 at 46, 30 and 14.
    buttons.push_back({x, w, std::pow(10.0, i - FraSpinsValue)});
  }
  if (FraSpinsValue > 0 && IntSpinsValue > 0) x -= editHeight / 4;
  for (int i = 0; i < IntSpinsValue; ++i) {
    x -= w;
    buttons.push_back({x, w, std::pow(10.0, i)});
  }
  return buttons;
}

int TFloatSpinModel::TextAreaWidth(int editWidth, int editHeight) const {
  std::vector<TButton> buttons = Buttons(editWidth, editHeight);
  return std::max(0, buttons.empty() ? editWidth : buttons.back().Left);
}

bool TFloatSpinModel::Spin(double step, bool up) {
  double v = ValueValue + (up ? step : -step);
  if (!std::isfinite(v)) return false;
  // With two digits, 1.234 plus 0.01 is 1.244, shown and kept as 1.24.
  double shown = ParseFloat(FormatFixed(v, FraSpinsValue)).value_or(v);
  if (shown == ValueValue) return false;
  ValueValue = shown;
  return true;
}

bool TFloatSpinModel::TextChanged(const std::string& text) {
  std::optional<double> v = ParseFloat(text);
  if (!v || *v == ValueValue) return false;
  ValueValue = *v;
  return true;
}

bool TFloatSpinModel::AcceptsChar(char32_t c) {
  if (c == '\r' || c == '\n') return false;
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || c < 0x20 || c == 0x7F;
}

void TEditFloatModel::Send(double v) const {
  if (OnChange) OnChange(v);
}

void TEditFloatModel::Changed(double v) {
  Current = v;
  Send(v);
}

void TEditFloatModel::Ok() { Send(Current); }

void TEditFloatModel::Cancel() {
  Current = Initial;
  Send(Initial);
}

}  // namespace ulitsa
