// The windows of the area editor modules.
#include <gtest/gtest.h>

#include "editors/ui/AreaEditorUi.h"
#include "plan/ContextModule.h"
#include "reports/ReportTables.h"

using namespace ulitsa;

TEST(AreaEditorUi, TablesGoToTheReportViewer) {
  TQtAreaEditorUi ui(nullptr);
  TReportList report("Ось#Сторона#Площадь");
  report.AddRow({"Основная ось", "чет.", " 12.5"}, nullptr);
  std::vector<std::string> shown;
  InstallReportViewer([&](const std::string& title, const TReportList& r) { shown.push_back(title + ":" + r.Text()[3]); });
  ui.ShowTable("Таблица газонов", report);
  InstallReportViewer({});
  EXPECT_EQ(shown, std::vector<std::string>{"Таблица газонов:Основная ось#чет.# 12.5"});
}

TEST(AreaEditorUi, InstallingRegistersTheModules) {
  auto registered = [](const char* name) {
    for (const TContextModuleClass& c : RegisteredContextModules())
      if (c.Name == name) return true;
    return false;
  };
  {
    auto editors = InstallAreaEditors(nullptr);
    for (const char* name : {"TPolygonEditorModule", "TRoadWayEditorModule", "TTrotuarEditorModule", "TGazonEditorModule"})
      EXPECT_TRUE(registered(name)) << name;
  }
  EXPECT_FALSE(registered("TPolygonEditorModule"));
}
