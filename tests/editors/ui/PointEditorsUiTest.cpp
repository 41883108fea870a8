// The anchor dialog of the text label editor and the registration of the point object editors.
#include <gtest/gtest.h>

#include <QToolButton>

#include "editors/ui/EditorWindows.h"
#include "editors/ui/PointEditorsUi.h"
#include "editors/ui/RoadObjectEditors.h"
#include "plan/ContextModule.h"
#include "plan/PlanHost.h"

using namespace ulitsa;

TEST(PointEditorsUi, AnchorGridShowsTheCurrentAnchorAndAButtonSetsIt) {
  TTextAlignDialog dialog(6);
  EXPECT_TRUE(dialog.Button(6)->isChecked());
  EXPECT_FALSE(dialog.Button(0)->isChecked());
  // A click goes through the button's own signal, as the user's press does, so this checks that
  // the dialog stores the new index as well as showing it.
  dialog.Button(2)->click();  // top right
  EXPECT_EQ(dialog.Align(), 2);
  EXPECT_TRUE(dialog.Button(2)->isChecked());
  EXPECT_FALSE(dialog.Button(6)->isChecked()) << "one anchor pressed at a time";
}

TEST(PointEditorsUi, TheEditorWindowsServeTheModulesAndRegisterThem) {
  TQtEditorServices windows(nullptr, {});
  EXPECT_NE(windows.Services().PointEditors, nullptr);
  TPlanHost host;
  // Reads the host's list afresh at each call, so the same check serves while the editors live and
  // after they are gone.
  auto registered = [&](const char* name) {
    for (const TContextModuleClass& c : host.RegisteredContextModules())
      if (c.Name == name) return true;
    return false;
  };
  {
    // The registration lasts as long as this object: the inner block ends its life, and the check
    // after the block expects the class to have left the host's list.
    TRoadObjectEditors editors(host, windows.Services());
    for (const char* name :
         {TTextLabelEditorModule::kClassName, TRazmerEditorModule::kClassName, TKolodEditorModule::kClassName,
          TStopEditorModule::kClassName, TSlopeEditorModule::kClassName})
      EXPECT_TRUE(registered(name)) << name;
  }
  EXPECT_FALSE(registered(TKolodEditorModule::kClassName));
}
