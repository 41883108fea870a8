#pragma once
// Qt's input turned into the host's plain events, and the guard every widget event entry of the host goes
// through: no exception crosses the Qt event loop, the message is reported and the program goes on.
#include <QString>
#include <Qt>
#include <exception>
#include <functional>
#include <optional>

#include "plan/PlanEvents.h"
#include "plan/PlanHost.h"

class QKeyEvent;
class QMouseEvent;

namespace ulitsa {

// The key code of a Qt key (letters, digits, punctuation as on the US keyboard, function and editing keys,
// the keypad when `keypad`); 0 for keys of other alphabets and for keys without a code of ours.
TKeyCode KeyCodeFromQt(int qtKey, bool keypad = false);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The mouse buttons held are taken from the application.
TKeyEvent KeyEventFromQt(const QKeyEvent& e);
// The Qt key of a key code (the inverse of KeyCodeFromQt off the keypad); Qt::Key_unknown when none.
int QtKeyOfKeyCode(TKeyCode code);
// The key combination of an event as shortcuts match it: a key of another alphabet (the Russian layout)
// stands for the US key at its position, as the plan's keys do; any other key is itself.
QKeyCombination KeyCombinationByPosition(const QKeyEvent& e);
std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton b);
// Widget pixels scaled by the device pixel ratio into the renderer's pixels.
TPlanMouseEvent MouseEventFromQt(const QMouseEvent& e, double devicePixelRatio = 1);

// How a widget reports an error from an event; each widget is given its own by whoever makes it. Unset: a
// warning box over the active window.
using TPlanErrorReporter = std::function<void(const QString&)>;
void ReportPlanError(const TPlanErrorReporter& reporter, const QString& message);

// Runs f as a host event; an exception is reported, not passed on.
template <class F>
void RunGuarded(TPlanHost& host, const TPlanErrorReporter& reporter, F&& f) {
  try {
    host.RunEvent(std::forward<F>(f));
  } catch (const std::exception& e) {
    ReportPlanError(reporter, QString::fromUtf8(e.what()));
  }
}

}  // namespace ulitsa
