#pragma once
// The program's mouse cursors as Qt cursors, drawn from their definitions (shape, badge, hot spot).
#include <QCursor>
#include <QPixmap>
#include <map>

#include "plan/Cursors.h"

namespace ulitsa {

class TCursorsDataModule {
 public:
  TCursorsDataModule();

  // The cursor of a number; nullptr for a number the program does not define.
  const QCursor* Find(int number) const;
  // The cursor of a number, or the default arrow (-1 and unknown numbers).
  QCursor CursorOrDefault(int number) const;

  // The 32 x 32 picture of a cursor.
  static QPixmap DrawCursor(const TCursorDef& def);

 private:
  std::map<int, QCursor> Cursors_;
};

}  // namespace ulitsa
