// The plain report window of the area editor modules.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "items/ui/AreaEditorUi.h"

using namespace ulitsa;

TEST(AreaEditorUi, PlainTableShowsHeaderAndRows) {
  TReportList report("Ось#Сторона#Площадь");
  report.AddRow({"Основная ось", "чет.", " 12.5"}, nullptr);
  report.AddRow({"nil", "???"}, nullptr);  // a short row leaves its last cells empty
  QWidget* window = ShowPlainTable(nullptr, "Таблица газонов", report);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Таблица газонов"));
  auto* table = window->findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->columnCount(), 3);
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QString::fromUtf8("Сторона"));
  EXPECT_EQ(table->item(0, 2)->text(), QString(" 12.5"));
  EXPECT_EQ(table->item(1, 0)->text(), QString("nil"));
  EXPECT_EQ(table->item(1, 2), nullptr);
  window->close();  // frees itself
}

TEST(AreaEditorUi, TablesGoWhereTheApplicationSays) {
  std::string shown;
  TQtAreaEditorUi ui(nullptr, [&](const std::string& title, const TReportList&) { shown = title; });
  ui.ShowTable("Таблица тротуаров", TReportList("Ось"));
  EXPECT_EQ(shown, "Таблица тротуаров");
}
