#pragma once
// The number edit with spin buttons (`TFloatSpinEdit`) and the number dialog built on it, without windows:
// the text shown, the buttons' places and steps, which typed characters are taken, and the live preview.
#include <functional>
#include <string>
#include <vector>

namespace ulitsa {

class TFloatSpinModel {
 public:
  // One spin button: its left edge and width inside the edit, and the step its up half adds.
  struct TButton {
    int Left = 0;
    int Width = 0;
    double Step = 0;
  };

  TFloatSpinModel(int intSpins = 3, int fraSpins = 2, double value = 0);

  int IntSpins() const { return IntSpinsValue; }
  int FraSpins() const { return FraSpinsValue; }
  // Negative counts are taken as 0; more than 15 fraction or 300 integer digits mean nothing to a double.
  void SetIntSpins(int n);
  void SetFraSpins(int n);

  double Value() const { return ValueValue; }
  void SetValue(double v) { ValueValue = v; }
  // "%3.<FraSpins>f" of the value.
  std::string Text() const;

  // The buttons from right to left: FraSpins fraction buttons (the rightmost steps by 10^-FraSpins), a gap of a
  // quarter of the height, then IntSpins integer buttons (1, 10, 100, ...); each two thirds of the height wide.
  std::vector<TButton> Buttons(int editWidth, int editHeight) const;
  // Where the text area ends: the left edge of the leftmost button (the edit's width without buttons).
  int TextAreaWidth(int editWidth, int editHeight) const;

  // A spin: the value moves by the step and is taken as shown, so that what the edit shows is the value.
  // Answers whether the value changed.
  bool Spin(double step, bool up);
  // The text was typed: a number sets the value, anything else keeps it. Answers whether the value changed.
  bool TextChanged(const std::string& text);
  // Typing takes "-", the digits, "." and control characters other than Enter.
  static bool AcceptsChar(char32_t c);

 private:
  int IntSpinsValue, FraSpinsValue;
  double ValueValue;
};

// The number dialog's live preview: every change goes to the handler; OK sends the final value once more,
// Cancel sends the value the dialog opened with.
class TEditFloatModel {
 public:
  TEditFloatModel(std::function<void(double)> onChange, double initial)
      : OnChange(std::move(onChange)), Initial(initial), Current(initial) {}
  double CurrentValue() const { return Current; }
  void Changed(double v);
  void Ok();
  void Cancel();

 private:
  void Send(double v) const;
  std::function<void(double)> OnChange;
  double Initial, Current;
};

}  // namespace ulitsa
