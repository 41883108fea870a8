/*
 * Saves a window's place under its object name and restores it within a screen's available area.
 * Loading reads the stored rectangle, adds the frame, fits the result to a screen, then takes the
 * frame off again before moving the window. The object name must be the same at saving and
 * loading, since it is the key.
 */
#include "gui/QtFormPos.h"

#include <QGuiApplication>
#include <QScreen>

namespace ulitsa {

TFormRect ToFormRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QRect ToQRect(const TFormRect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

TFormRect FitToScreenAt(const QPoint& at, const QWidget* form, const TFormRect& rect) {
  QScreen* screen = QGuiApplication::screenAt(at);
  // No screen contains the point when, for example, the monitor it was on has been disconnected.
  if (!screen) screen = form->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? FitToWorkArea(rect, ToFormRect(screen->availableGeometry())) : rect;
}

bool IsSizeable(const QWidget* form) { return form->minimumSize() != form->maximumSize(); }

TFormRect FormRectOf(const QWidget* form) { return {form->x(), form->y(), form->width(), form->height()}; }

void SaveFormPos(const QWidget* form) {
  SaveFormPos(form->objectName().toStdString(), FormRectOf(form), IsSizeable(form));
}

bool LoadFormPos(QWidget* form) {
  TFormRect rect = FormRectOf(form);
  bool sizeable = IsSizeable(form);
  if (!ReadFormPos(form->objectName().toStdString(), rect, sizeable)) return false;
  // Fit the outer frame: the frame's extra size is known once the window has been shown.
  const QSize extra = form->frameGeometry().size() - form->size();
  // With a frame adding 16 x 39, a window of 800 x 600 is fitted as 816 x 639.
  TFormRect outer{rect.Left, rect.Top, rect.Width + extra.width(), rect.Height + extra.height()};
  outer = FitToScreenAt(ToQRect(rect).center(), form, outer);
  rect = {outer.Left, outer.Top, outer.Width - extra.width(), outer.Height - extra.height()};
  // move() places the frame's corner while resize() sets the size without the frame, so only width
  // and height had the extra taken off.
  form->move(rect.Left, rect.Top);
  if (sizeable) form->resize(rect.Width, rect.Height);
  return true;
}

}  // namespace ulitsa
