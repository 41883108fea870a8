/*
 * Translates Qt key and mouse events into the plain key codes, shift states and event structs the
 * plan host takes, and turns codes back into Qt keys where shortcuts are matched. Letters, digits,
 * function keys and keypad digits are converted by arithmetic, the other keys through one table
 * that is searched by Qt key in one direction and by code in the other. Several Qt keys share a
 * code there, so the order of the rows decides which key comes back. The conversions keep no state
 * between calls.
 */
#include "plan/ui/QtPlanInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <utility>

namespace ulitsa {

namespace {

// Qt's named keys and the codes they have here.
constexpr std::pair<int, TKeyCode> kNamed[] = {
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Clear, vk::Clear},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    // Punctuation of the US keyboard, shifted or not, by the key it is on.
    {Qt::Key_Semicolon, vk::OemSemicolon},
    {Qt::Key_Colon, vk::OemSemicolon},
    {Qt::Key_Equal, vk::OemPlus},
    {Qt::Key_Plus, vk::OemPlus},
    {Qt::Key_Comma, vk::OemComma},
    {Qt::Key_Less, vk::OemComma},
    {Qt::Key_Minus, vk::OemMinus},
    {Qt::Key_Underscore, vk::OemMinus},
    {Qt::Key_Period, vk::OemPeriod},
    {Qt::Key_Greater, vk::OemPeriod},
    {Qt::Key_Slash, vk::OemSlash},
    {Qt::Key_Question, vk::OemSlash},
    {Qt::Key_QuoteLeft, vk::OemTilde},
    {Qt::Key_AsciiTilde, vk::OemTilde},
    {Qt::Key_BracketLeft, vk::OemOpenBracket},
    {Qt::Key_BraceLeft, vk::OemOpenBracket},
    {Qt::Key_Backslash, vk::OemBackslash},
    {Qt::Key_Bar, vk::OemBackslash},
    {Qt::Key_BracketRight, vk::OemCloseBracket},
    {Qt::Key_BraceRight, vk::OemCloseBracket},
    {Qt::Key_Apostrophe, vk::OemQuote},
    {Qt::Key_QuoteDbl, vk::OemQuote},
    // The shifted digits.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

}  // namespace

TKeyCode KeyCodeFromQt(int qtKey, bool keypad) {
  // The keypad is tried first because Qt gives its keys the same values as the main ones: Key_5 is
  // Numpad0 + 5 with the flag and '5' without it. Keypad keys not listed here, such as Enter and
  // the arrows, go on to the common rules below.
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<TKeyCode>(vk::Numpad0 + (qtKey - Qt::Key_0));
    switch (qtKey) {
      case Qt::Key_Asterisk: return vk::Multiply;
      case Qt::Key_Plus: return vk::Add;
      case Qt::Key_Minus: return vk::Subtract;
      case Qt::Key_Period:
      case Qt::Key_Comma: return vk::Decimal;
      case Qt::Key_Slash: return vk::Divide;
      default: break;
    }
  }
  // Qt numbers these keys by the ASCII codes of the capital letters and the digits, so the value
  // is already the code.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<TKeyCode>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<TKeyCode>(vk::F1 + (qtKey - Qt::Key_F1));
  for (const auto& [q, k] : kNamed)
    if (q == qtKey) return k;
  return 0;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  s.Shift = modifiers.testFlag(Qt::ShiftModifier);
  s.Ctrl = modifiers.testFlag(Qt::ControlModifier);
  s.Alt = modifiers.testFlag(Qt::AltModifier);
  s.Left = buttons.testFlag(Qt::LeftButton);
  s.Right = buttons.testFlag(Qt::RightButton);
  s.Middle = buttons.testFlag(Qt::MiddleButton);
  return s;
}

TKeyEvent KeyEventFromQt(const QKeyEvent& e) {
  TKeyEvent k;
  k.Key = KeyCodeFromQt(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
  k.NativeScanCode = e.nativeScanCode();
  k.Text = e.text().toStdString();
  k.Shift = ShiftStateFromQt(e.modifiers(), QGuiApplication::mouseButtons());
  k.AutoRepeat = e.isAutoRepeat();
  return k;
}

int QtKeyOfKeyCode(TKeyCode code) {
  // This test must precede the table: there '1' stands beside Key_Exclam, and a search would
  // answer that instead of Key_1.
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  if (code >= vk::F1 && code < vk::F1 + 24) return Qt::Key_F1 + (code - vk::F1);
  // The first of Qt's keys on that key: the unshifted one.
  for (const auto& [q, k] : kNamed)
    if (k == code) return q;
  return Qt::Key_unknown;
}

QKeyCombination KeyCombinationByPosition(const QKeyEvent& e) {
  const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
  // A key that has a code of its own keeps its combination. Only the others are resolved through
  // EffectiveKeyCode, which gets the whole event, native scan code included.
  if (KeyCodeFromQt(e.key(), keypad) != 0) return e.keyCombination();
  const int key = QtKeyOfKeyCode(EffectiveKeyCode(KeyEventFromQt(e)));
  if (key == Qt::Key_unknown) return e.keyCombination();
  return QKeyCombination(e.modifiers(), static_cast<Qt::Key>(key));
}

std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return TMouseButton::Left;
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    default: return std::nullopt;
  }
}

TPlanMouseEvent MouseEventFromQt(const QMouseEvent& e, double devicePixelRatio) {
  TPlanMouseEvent m;
  // A move event has NoButton here and the field cannot be empty, so Left fills it; m.Shift tells
  // which buttons are really down.
  m.Button = MouseButtonFromQt(e.button()).value_or(TMouseButton::Left);
  // On a release Qt has already dropped the released button from buttons(), so m.Button alone
  // names it.
  m.Shift = ShiftStateFromQt(e.modifiers(), e.buttons());
  const QPointF p = e.position();
  // Fractions are kept: 100.5 at a ratio of 2 becomes 201.
  m.X = p.x() * devicePixelRatio;
  m.Y = p.y() * devicePixelRatio;
  return m;
}

void ReportPlanError(const TPlanErrorReporter& reporter, const QString& message) {
  if (reporter) {
    reporter(message);
    return;
  }
  // The box is modal, so this call returns only after the user closes it.
  QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(), message);
}

}  // namespace ulitsa
