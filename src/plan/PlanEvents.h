#pragma once
// Plain input events of the drawing box and the keyboard, as the host hands them to mouse modes, floating
// buttons and key handlers. The window turns its toolkit's events into these; tests build them by hand.
//
// Keys are numbered as Windows virtual keys ('A'..'Z', '0'..'9', 37 Left, 112 F1...), and a shortcut is a
// key with modifier bits (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 16420 is Ctrl+Home), so that key codes and
// shortcuts read as the program's commands list them. A key whose character has no code of ours (a Cyrillic
// letter) is matched by its position on the keyboard: its scan code, else the Russian layout's letter.
#include <cstdint>
#include <string>
#include <string_view>

#include "geom/VectorMath.h"

namespace ulitsa {

enum class TMouseButton : uint8_t { Left, Right, Middle };

// The modifier keys and the mouse buttons held. In a mouse-down event the pressed button is held already;
// in a mouse-up event the released button is not held any more.
struct TShiftState {
  bool Shift = false, Ctrl = false, Alt = false;
  bool Left = false, Right = false, Middle = false;

  bool Held(TMouseButton b) const { return b == TMouseButton::Left ? Left : b == TMouseButton::Right ? Right : Middle; }
  void SetHeld(TMouseButton b, bool held) {
    (b == TMouseButton::Left ? Left : b == TMouseButton::Right ? Right : Middle) = held;
  }
  bool AnyButton() const { return Left || Right || Middle; }
  bool AnyModifier() const { return Shift || Ctrl || Alt; }
  // Exactly this button and no modifier key (how most modes start a drag).
  bool Only(TMouseButton b) const {
    TShiftState only;
    only.SetHeld(b, true);
    return *this == only;
  }
  bool operator==(const TShiftState&) const = default;
};

// A mouse event of the drawing box (or of a floating button, in its own pixels).
struct TPlanMouseEvent {
  TMouseButton Button = TMouseButton::Left;  // the button pressed or released; unused by moves
  TShiftState Shift;
  double X = 0, Y = 0;  // pixel of the drawing box, in the renderer's pixels
  TXYZ Plan;            // the plan point under the pixel; the host fills it in
};

using TKeyCode = uint16_t;
using TShortCut = uint16_t;

namespace vk {
inline constexpr TKeyCode Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                          Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38,
                          Right = 39, Down = 40, Insert = 45, Delete = 46, F1 = 112, F12 = 123, Multiply = 106,
                          Add = 107, Subtract = 109, Decimal = 110, Divide = 111, Numpad0 = 96, OemSemicolon = 186,
                          OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190, OemSlash = 191,
                          OemTilde = 192, OemOpenBracket = 219, OemBackslash = 220, OemCloseBracket = 221,
                          OemQuote = 222;
constexpr TKeyCode F(int n) { return static_cast<TKeyCode>(F1 + n - 1); }
}  // namespace vk

inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

// The shortcut of a key with the modifiers of a shift state (mouse buttons do not count).
constexpr TShortCut ShortCut(TKeyCode key, const TShiftState& s) {
  return static_cast<TShortCut>((key & 0x1FFF) | (s.Shift ? scShift : 0) | (s.Ctrl ? scCtrl : 0) | (s.Alt ? scAlt : 0));
}

struct TKeyEvent {
  // The key as its character or name gives it; 0 when it has no code of ours (a letter of another alphabet).
  TKeyCode Key = 0;
  // Where the key sits: the platform's key code of the position (X11 and Wayland: evdev code + 8); 0 unknown.
  uint32_t NativeScanCode = 0;
  std::string Text;  // UTF-8 text the key types
  TShiftState Shift;
  bool AutoRepeat = false;
};

// The key of the US layout at a key position (letters, digits, punctuation, space); 0 for other positions.
TKeyCode KeyCodeAtScanCode(uint32_t scanCode);
// The key at whose position the Russian layout types this letter ('й' and 'Й' give 'Q'); 0 for others.
TKeyCode KeyCodeOfRussianLetter(char32_t c);
// The key that an event stands for: its own code, else the code of its position (scan code first, then the
// first character of its text in the Russian layout); 0 when none is known.
TKeyCode EffectiveKeyCode(const TKeyEvent& e);

}  // namespace ulitsa
