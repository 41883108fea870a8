// The coordinate tool's panel: its place over the drawing panel, its buttons and what they show and run.
#include "plan/ui/ContourCoordsForm.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <QWidget>

#include "model/StreetStructure.h"
#include "plan/PlanTestSupport.h"
#include "session/dialogs/DialogFakes.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

class ContourCoordsFormTest : public PlanHostFixture {
 protected:
  ContourCoordsFormTest() {
    DrawPanel.resize(800, 600);
    Form = new TContourCoordsForm(Host, Dialogs, {}, &DrawPanel);
  }
  ~ContourCoordsFormTest() override { delete Form; }

  TScriptedInputDialogs Dialogs;
  QWidget DrawPanel;
  TContourCoordsForm* Form = nullptr;
};

TEST_F(ContourCoordsFormTest, ShownAtTheTopRightCornerAndFollowsResizes) {
  DrawPanel.show();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_FALSE(Form->Module().Visible());
  Form->setVisible(true);
  EXPECT_TRUE(Form->Module().Visible());
  EXPECT_EQ(Form->geometry().right(), DrawPanel.width() - 1);
  EXPECT_EQ(Form->y(), 0);
  DrawPanel.resize(500, 400);
  EXPECT_EQ(Form->x(), 500 - Form->width());
  Form->setVisible(false);
  EXPECT_FALSE(Form->Module().Visible());
}

TEST_F(ContourCoordsFormTest, ButtonsShowTheModuleState) {
  EXPECT_EQ(Form->ContourSelectSB->toolTip().toStdString(), "Выбор измерительной оси");
  EXPECT_EQ(Form->RefSelectSB->toolTip().toStdString(), "Определение нуля");
  EXPECT_EQ(Form->ArrangeXSB->toolTip().toStdString(), "Выравнивание по X");
  EXPECT_EQ(Form->GridSB->toolTip().toStdString(), "Определить сетку (G)");
  EXPECT_FALSE(Form->GridSB->isEnabled());
  EXPECT_TRUE(Form->ContourSelectSB->autoRaise());
  EXPECT_EQ(Form->XSB->text().toStdString(), "X");
  EXPECT_FALSE(Form->XSB->isEnabled());
  EXPECT_TRUE(Form->MovePointSB->isChecked());
  // The commands show their pictures; the read-outs show their values.
  for (QToolButton* b : {Form->ContourSelectSB, Form->RefSelectSB, Form->ArrangeXSB, Form->ArrangeYSB, Form->GridSB}) {
    EXPECT_FALSE(b->icon().isNull()) << b->toolTip().toStdString();
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << b->toolTip().toStdString();
  }
  EXPECT_EQ(Form->XSB->toolButtonStyle(), Qt::ToolButtonTextOnly);

  // A straight system eastward from (0, 0) and the sidewalk's third vertex selected: (10, 3).
  SetContourCoords(Holder.CurrentStreet(), {{0, 0, 0}, {20, 0, 0}});
  Walk->Points.SelectedIndex = 2;
  Select({Walk});
  EXPECT_EQ(Form->XSB->text().toStdString(), "X= 10.00");
  EXPECT_EQ(Form->YSB->text().toStdString(), "Y= 3.00");
  EXPECT_TRUE(Form->XSB->isEnabled());
  EXPECT_TRUE(Form->ArrangeYSB->isEnabled());
}

TEST_F(ContourCoordsFormTest, ClickingRunsTheCommandWithTheChosenTarget) {
  SetContourCoords(Holder.CurrentStreet(), {{0, 0, 0}, {20, 0, 0}});
  Walk->Points.SelectedIndex = 2;
  Select({Walk});
  // The whole sidewalk moves by the change of Y.
  Form->MoveAllSB->click();
  EXPECT_FALSE(Form->MovePointSB->isChecked());
  EXPECT_EQ(Form->Module().MoveTarget, TMoveTarget::All);
  Dialogs.Answers = {"5"};
  Form->YSB->click();
  ASSERT_EQ(Dialogs.Prompts, std::vector<std::string>{"Y"});
  EXPECT_NEAR(Walk->Points.GetPoint(0).Y, 2, 1e-9);
  EXPECT_NEAR(Walk->Points.GetPoint(2).Y, 5, 1e-9);
  EXPECT_EQ(Form->YSB->text().toStdString(), "Y= 5.00");
  // The contour button replaces the system by the axis from the origin and starts choosing.
  Form->ContourSelectSB->click();
  EXPECT_EQ(Host.ActiveMode(), &Form->Module().ContourSelectMode);
  EXPECT_EQ(ContourCoordsOf(Holder.CurrentStreet())->Points()[1].X, 1);
}

}  // namespace
