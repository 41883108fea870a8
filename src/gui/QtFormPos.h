#pragma once
// Window positions of Qt widgets through the settings store (section objectName() + "\Pos").
#include <QRect>
#include <QWidget>

#include "session/FormPos.h"

namespace ulitsa {

// A window is sizeable unless its minimum and maximum sizes are equal.
bool IsSizeable(const QWidget* form);
// Left and top of the window frame, width and height of the window.
TFormRect FormRectOf(const QWidget* form);
void SaveFormPos(const QWidget* form);
// Restores a stored position when there is one, inside the available geometry of the screen that holds it
// (the window's own screen when none does). Answers whether a position was stored.
bool LoadFormPos(QWidget* form);

TFormRect ToFormRect(const QRect& r);
QRect ToQRect(const TFormRect& r);

// The rectangle kept inside the work area of the screen at `at` (else of the window's own screen, else of the
// primary one); unchanged when there is no screen at all.
TFormRect FitToScreenAt(const QPoint& at, const QWidget* form, const TFormRect& rect);

}  // namespace ulitsa
