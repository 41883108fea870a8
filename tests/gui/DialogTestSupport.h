#pragma once
// Driving dialogs from GUI tests: typing into a widget, clicking at a point, and answering the next modal
// dialog from inside its own event loop.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ulitsa::testing {

// Sends one key press and release; `text` is what the key types.
inline void PressKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Types the characters of `text` one by one, as keys.
inline void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) PressKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

inline void ClickAt(QWidget* w, const QPoint& at) {
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Once the next modal dialog runs, `answer` gets it (and should close it).
inline void AnswerNextModal(std::function<void(QDialog*)> answer) {
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog) answer(dialog);
  });
}

}  // namespace ulitsa::testing
