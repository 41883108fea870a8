#pragma once
// The summary windows: "Сводка" of a calculation area (its sums on the pages "Общие", "Разметка" and
// "Знаки") and "Сводка по улице" (roadway and sidewalk areas by passport category).
#include <QDialog>
#include <functional>

#include "reports/StreetSummary.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ulitsa {

class TCalcAreaViewForm : public QDialog {
  Q_OBJECT

 public:
  // Computes the area's results anew.
  explicit TCalcAreaViewForm(TCalcAreaItem& area, QWidget* parent = nullptr);
  static void Execute(TCalcAreaItem& area, QWidget* parent);

  const TCalcAreaResults& Results() const { return R; }
  // Writes the marking page as it is saved (every cell followed by "#", CR LF, Windows-1251).
  void SaveMarkingTo(const std::string& path) const;
  // Writes the sign page the same way: the header row and every row of its grid.
  void SaveSignsTo(const std::string& path) const;
  // The save dialog "Запись содержимиго таблицы" -> the chosen file, empty when cancelled. Tests replace it.
  std::function<QString()> AskSaveFile;

  QTabWidget* Pages = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QTableWidget* MarkingGrid = nullptr;
  QTableWidget* SignGrid = nullptr;
  QLabel* Materials = nullptr;
  QLabel* AreaSize = nullptr;
  QPushButton* SaveMarking = nullptr;
  QPushButton* SaveSigns = nullptr;

 private:
  void SaveMarkingAsked();
  void SaveAsked(const std::function<void(const std::string&)>& save);
  TCalcAreaResults R;
};

class TStreetInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TStreetInfoForm(TStreetStructure& street, QWidget* parent = nullptr);
  static void Execute(TStreetStructure& street, QWidget* parent);
  QPlainTextEdit* Memo = nullptr;
};

}  // namespace ulitsa
