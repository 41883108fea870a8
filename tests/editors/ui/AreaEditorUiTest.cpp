// The windows of the area editor modules.
#include <gtest/gtest.h>

#include "editors/ui/AreaEditorUi.h"
#include "plan/ContextModule.h"
#include "plan/PlanHost.h"
#include "reports/ReportTables.h"

using namespace ulitsa;

TEST(AreaEditorUi, TablesGoToTheReportViewer) {
  std::vector<std::string> shown;
  TQtAreaEditorUi ui(
      nullptr, [&](const std::string& title, const TReportList& r) { shown.push_back(title + ":" + r.Text()[3]); });
  TReportList report("Ось#Сторона#Площадь");
  report.AddRow({"Основная ось", "чет.", " 12.5"}, nullptr);
  ui.ShowTable("Таблица газонов", report);
  EXPECT_EQ(shown, std::vector<std::string>{"Таблица газонов:Основная ось#чет.# 12.5"});
}

TEST(AreaEditorUi, RegisteringPutsTheModulesOnTheHost) {
  TPlanHost host;
  TEditorServices services;
  // Looks a module class up by name in the host's current list, so the same check works before and
  // after the registration ends.
  auto registered = [&](const char* name) {
    for (const TContextModuleClass& c : host.RegisteredContextModules())
      if (c.Name == name) return true;
    return false;
  };
  {
    // The registration lasts as long as this object. Leaving the block destroys it, and the names
    // must be gone from the host afterwards.
    TAreaEditors editors(host, services);
    for (const char* name :
         {"TPolygonEditorModule", "TRoadWayEditorModule", "TTrotuarEditorModule", "TGazonEditorModule"})
      EXPECT_TRUE(registered(name)) << name;
  }
  EXPECT_FALSE(registered("TPolygonEditorModule"));
}
