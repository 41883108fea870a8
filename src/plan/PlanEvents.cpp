#include "plan/PlanEvents.h"

#include <array>
#include <utility>

namespace ulitsa {

namespace {

// X11/xkb key codes (evdev + 8) of the main block, with the US layout's key at each.
constexpr std::pair<uint32_t, TKeyCode> kPositions[] = {
    {10, '1'},
    {11, '2'},
    {12, '3'},
    {13, '4'},
    {14, '5'},
    {15, '6'},
    {16, '7'},
    {17, '8'},
    {18, '9'},
    {19, '0'},
    {20, vk::OemMinus},
    {21, vk::OemPlus},
    {24, 'Q'},
    {25, 'W'},
    {26, 'E'},
    {27, 'R'},
    {28, 'T'},
    {29, 'Y'},
    {30, 'U'},
    {31, 'I'},
    {32, 'O'},
    {33, 'P'},
    {34, vk::OemOpenBracket},
    {35, vk::OemCloseBracket},
    {38, 'A'},
    {39, 'S'},
    {40, 'D'},
    {41, 'F'},
    {42, 'G'},
    {43, 'H'},
    {44, 'J'},
    {45, 'K'},
    {46, 'L'},
    {47, vk::OemSemicolon},
    {48, vk::OemQuote},
    {49, vk::OemTilde},
    {51, vk::OemBackslash},
    {52, 'Z'},
    {53, 'X'},
    {54, 'C'},
    {55, 'V'},
    {56, 'B'},
    {57, 'N'},
    {58, 'M'},
    {59, vk::OemComma},
    {60, vk::OemPeriod},
    {61, vk::OemSlash},
    {65, vk::Space},
};

// The Russian layout's lower-case letters and the US key at the same position.
constexpr std::pair<char32_t, TKeyCode> kRussian[] = {
    {U'й', 'Q'},
    {U'ц', 'W'},
    {U'у', 'E'},
    {U'к', 'R'},
    {U'е', 'T'},
    {U'н', 'Y'},
    {U'г', 'U'},
    {U'ш', 'I'},
    {U'щ', 'O'},
    {U'з', 'P'},
    {U'х', vk::OemOpenBracket},
    {U'ъ', vk::OemCloseBracket},
    {U'ф', 'A'},
    {U'ы', 'S'},
    {U'в', 'D'},
    {U'а', 'F'},
    {U'п', 'G'},
    {U'р', 'H'},
    {U'о', 'J'},
    {U'л', 'K'},
    {U'д', 'L'},
    {U'ж', vk::OemSemicolon},
    {U'э', vk::OemQuote},
    {U'я', 'Z'},
    {U'ч', 'X'},
    {U'с', 'C'},
    {U'м', 'V'},
    {U'и', 'B'},
    {U'т', 'N'},
    {U'ь', 'M'},
    {U'б', vk::OemComma},
    {U'ю', vk::OemPeriod},
    {U'ё', vk::OemTilde},
};

// The first code point of UTF-8 text; 0 when the text is empty or does not start with a valid sequence.
char32_t FirstCodePoint(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return c;
  int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || s.size() < static_cast<size_t>(len)) return 0;
  char32_t cp = c & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  return cp;
}

}  // namespace

TKeyCode KeyCodeAtScanCode(uint32_t scanCode) {
  for (const auto& [code, key] : kPositions)
    if (code == scanCode) return key;
  return 0;
}

TKeyCode KeyCodeOfRussianLetter(char32_t c) {
  // Upper case А..Я lie 0x20 below а..я, Ё 0x50 below ё.
  if (c >= U'А' && c <= U'Я') c += 0x20;
  if (c == U'Ё') c = U'ё';
  for (const auto& [letter, key] : kRussian)
    if (letter == c) return key;
  return 0;
}

TKeyCode EffectiveKeyCode(const TKeyEvent& e) {
  if (e.Key != 0) return e.Key;
  if (TKeyCode k = KeyCodeAtScanCode(e.NativeScanCode)) return k;
  return KeyCodeOfRussianLetter(FirstCodePoint(e.Text));
}

}  // namespace ulitsa
