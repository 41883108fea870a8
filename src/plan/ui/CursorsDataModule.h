#pragma once
// The program's mouse cursors as Qt cursors: the compiled-in drawings with their hot spots, and for a number
// without one a picture drawn from its definition (shape, badge, hot spot).
#include <QCursor>
#include <QPixmap>
#include <map>
#include <set>

#include "plan/Cursors.h"

namespace ulitsa {

class TCursorsDataModule {
 public:
  TCursorsDataModule();

  // The cursor of a number; nullptr for a number the program does not define.
  const QCursor* Find(int number) const;
  // The cursor of a number, or the default arrow (-1 and unknown numbers).
  QCursor CursorOrDefault(int number) const;

  // The cursor of the number is the compiled-in drawing, not one drawn from its definition.
  bool IsDrawn(int number) const { return Drawn_.count(number) > 0; }

  // The 32 x 32 picture of a cursor.
  static QPixmap DrawCursor(const TCursorDef& def);

 private:
  std::map<int, QCursor> Cursors_;
  std::set<int> Drawn_;
};

}  // namespace ulitsa
