// The windows of the area editor modules.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "items/ui/AreaEditorUi.h"
#include "plan/ContextModule.h"
#include "plan/ui/ItemsControlQt.h"

using namespace ulitsa;

TEST(AreaEditorUi, TablesOpenAPlainWindowUnlessTheHookTakesThem) {
  TQtAreaEditorUi ui(nullptr);
  TReportList report("Ось#Сторона#Площадь");
  report.AddRow({"Основная ось", "чет.", " 12.5"}, nullptr);
  const size_t before = TPlainTableWindow::OpenWindows().size();
  ui.ShowTable("Таблица газонов", report);
  ASSERT_EQ(TPlainTableWindow::OpenWindows().size(), before + 1);
  TPlainTableWindow* w = TPlainTableWindow::OpenWindows().back();
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Таблица газонов"));
  ASSERT_EQ(w->Table->rowCount(), 1);
  EXPECT_EQ(w->Table->item(0, 2)->text(), QString(" 12.5"));
  delete w;

  std::string shown;
  ShowTableHook() = [&](const std::string& title, const TReportList&) { shown = title; };
  ui.ShowTable("Таблица тротуаров", report);
  EXPECT_EQ(shown, "Таблица тротуаров");
  EXPECT_EQ(TPlainTableWindow::OpenWindows().size(), before);
  ShowTableHook() = nullptr;
}

TEST(AreaEditorUi, InstallingRegistersTheModulesAndReports) {
  auto registered = [](const char* name) {
    for (const TContextModuleClass& c : RegisteredContextModules())
      if (c.Name == name) return true;
    return false;
  };
  {
    auto editors = InstallAreaEditors(nullptr);
    for (const char* name : {"TPolygonEditorModule", "TRoadWayEditorModule", "TTrotuarEditorModule", "TGazonEditorModule"})
      EXPECT_TRUE(registered(name)) << name;
    EXPECT_NE(FindKindReport("trotuar"), nullptr);
  }
  EXPECT_FALSE(registered("TPolygonEditorModule"));
}
