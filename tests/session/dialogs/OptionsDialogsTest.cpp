/*
 * Checks the models behind the options dialogs against a street, a fake host and the settings
 * store. Drawing options are written to the street as each setter is called, so Cancel has to
 * restore what was there at opening, while passport data is written on Ok alone. Many checks
 * compare the saved street byte for byte with the file it was loaded from, which shows that
 * opening a dialog or pressing Ok without edits changes nothing. The last two tests follow values
 * that live partly in the settings and partly in the running program.
 */
#include <gtest/gtest.h>

#include "base/BinaryStream.h"
#include "model/StreetStructure.h"
#include "session/Settings.h"
#include "session/dialogs/DialogFakes.h"
#include "session/dialogs/OptionsDialogModels.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

constexpr int kCurb = TagOf(TKind::Bort), kRazmer = TagOf(TKind::Razmer);

// A street read from a file, with the options a user may have, one dimension line and one curb.
class StreetOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    TStreetStructure s;
    s.StreetName = "Ленина";
    // RazmerRound has more digits than a rounded display would keep, so a needless rewrite from
    // shown text would be seen in the bytes. RWWhite, ZnakTxtLabels and UpdateAllEdges are left
    // out on purpose, to test their defaults.
    s.DrawOptions = {"RazmerScale=0.75",     "RazmerRound=0.123456789", "RazmerColor=-16711936",
                     "UpdateDiffTagEdges=1", "StopsYellow=1",           "ZnakScale=80",
                     "CodeBTI=77-01"};
    for (int tag : {kCurb, kRazmer}) {
      TAbstractItem* it = s.ItemList(tag).AddNew();
      it->Points.InsertNewPoint(0, {0, 0, 0});
      it->Points.InsertNewPoint(1, {10, 0, 0});
    }
    // The street under test is loaded from these bytes, not filled by hand. File stays untouched
    // as the reference for later comparisons.
    File = s.SaveToBytes();
    LoadStreet(Street, File);
  }

  // Every item is marked changed; answers whether all were, and clears the marks.
  bool AllItemsChanged() {
    bool all = true;
    for (int tag : {kCurb, kRazmer}) {
      TAbstractItem* it = Street.ItemList(tag).Items(0);
      all = all && it->Points.Changed;
      // Cleared in a statement of its own: the && above stops looking once all is false, but the
      // marks of the remaining items still have to go.
      it->Points.Changed = false;
    }
    return all;
  }

  std::vector<uint8_t> File;
  TStreetStructure Street;
  int Refreshes = 0;
};

}  // namespace

TEST_F(StreetOptions, DrawingOptionsShowTheStreetsOptions) {
  // Called for its clearing; the answer does not matter here.
  AllItemsChanged();
  TMiscDrawOptionsModel m(Street, [&] { ++Refreshes; });
  // In order: edge mode, StopsYellow, RWWhite, ZnakTxtLabels. RWWhite is missing and counts as
  // off, while a missing ZnakTxtLabels counts as on.
  EXPECT_EQ(m.Switches(), (TDrawSwitches{TEdgeMode::DiffTags, true, false, true}));  // no "ZnakTxtLabels": checked
  EXPECT_EQ(m.ZnakScaleText(), "80");
  // The street stores a factor and the dialog shows percent: 0.75 becomes "75".
  EXPECT_EQ(m.RazmerScaleText(), "75");
  EXPECT_EQ(m.RazmerRoundText(), "0.123456789");
  // The option holds the colour as a signed decimal; -16711936 has the same 32 bits as 0xFF00FF00.
  EXPECT_EQ(m.RazmerColor(), 0xFF00FF00u);
  EXPECT_EQ(Refreshes, 0);
  EXPECT_FALSE(Street.Modified);

  // The model was built before these writes and still shows them, so Switches reads the street on
  // each call.
  Street.SetOptionBool("UpdateAllEdges", true);  // "Обводить все" wins
  Street.SetOptionBool("ZnakTxtLabels", false);
  EXPECT_EQ(m.Switches(), (TDrawSwitches{TEdgeMode::All, true, false, false}));

  TStreetStructure blank;
  // A null refresh callback is allowed.
  TMiscDrawOptionsModel b(blank, nullptr);
  EXPECT_EQ(b.Switches(), (TDrawSwitches{TEdgeMode::None, false, false, true}));
  EXPECT_EQ(b.RazmerScaleText(), "100");
  EXPECT_EQ(b.RazmerRoundText(), "0.05");
  blank.SetRazmerRound(0);   // a step of zero or below shows as 5 cm
  blank.SetRazmerScale(-2);  // a scale of zero or below shows as 100 %
  EXPECT_EQ(b.RazmerRoundText(), "0.05");
  EXPECT_EQ(b.RazmerScaleText(), "100");
}

TEST_F(StreetOptions, OkWithoutEditsKeepsTheFileByteForByte) {
  TMiscDrawOptionsModel m(Street, [&] { ++Refreshes; });
  m.Ok();
  EXPECT_EQ(Street.SaveToBytes(), File);
  EXPECT_EQ(Street.RazmerRound(), 0.123456789);
  EXPECT_FALSE(Street.Modified);

  // Switching a radio button writes the five switches; the numbers stay as they were written.
  TMiscDrawOptionsModel again(Street, [&] { ++Refreshes; });
  // Differs from the state shown only in the third switch, RWWhite.
  again.SetSwitches({TEdgeMode::DiffTags, true, true, true});
  again.Ok();
  // Options already present keep their place and text; missing ones are appended. UpdateAllEdges=0
  // and ZnakTxtLabels=1 are now written out although they equal the defaults, because the switches
  // are stored as a group.
  std::vector<std::string> want = {"RazmerScale=0.75",     "RazmerRound=0.123456789", "RazmerColor=-16711936",
                                   "UpdateDiffTagEdges=1", "StopsYellow=1",           "ZnakScale=80",
                                   "CodeBTI=77-01",        "UpdateAllEdges=0",        "RWWhite=1",
                                   "ZnakTxtLabels=1"};
  EXPECT_EQ(Street.DrawOptions, want);
  EXPECT_TRUE(Street.Modified);
  // The one refresh comes from SetSwitches; neither Ok added another.
  EXPECT_EQ(Refreshes, 1);
  TStreetStructure back;
  LoadStreet(back, Street.SaveToBytes());
  EXPECT_EQ(back.DrawOptions, want);
  EXPECT_EQ(back.RazmerRound(), 0.123456789);
}

TEST_F(StreetOptions, EachChangeMarksEveryItemAndRefreshes) {
  TMiscDrawOptionsModel m(Street, [&] { ++Refreshes; });
  AllItemsChanged();
  // Blanks around the number are dropped before it is stored.
  EXPECT_TRUE(m.SetZnakScaleText(" 120 "));
  EXPECT_EQ(Street.GetOptionText("ZnakScale"), "120");
  EXPECT_TRUE(AllItemsChanged());
  EXPECT_TRUE(m.SetRazmerScaleText("150"));
  // 150 percent is stored as the factor 1.5.
  EXPECT_EQ(Street.RazmerScale(), 1.5f);
  EXPECT_EQ(Street.GetOptionText("RazmerScale"), "1.5");
  EXPECT_TRUE(AllItemsChanged());
  EXPECT_TRUE(m.SetRazmerRoundText("0.5"));
  EXPECT_EQ(Street.RazmerRound(), 0.5);
  EXPECT_TRUE(AllItemsChanged());
  m.SetRazmerColor(10, 20, 30);
  // 10, 20 and 30 are 0A, 14 and 1E in hex, and the top byte is set to FF.
  EXPECT_EQ(static_cast<uint32_t>(Street.RazmerColor()), 0xFF0A141Eu);
  EXPECT_TRUE(AllItemsChanged());
  // Setting the switches to their present state still marks the items and refreshes.
  m.SetSwitches(m.Switches());
  EXPECT_TRUE(AllItemsChanged());
  // One refresh for each of the five setters called above.
  EXPECT_EQ(Refreshes, 5);
}

TEST_F(StreetOptions, TextsThatAreNoUsableNumberChangeNothing) {
  TMiscDrawOptionsModel m(Street, [&] { ++Refreshes; });
  // Both scales take positive whole numbers only: "1.5" is refused, and so is 99999999999, which
  // does not fit 32 bits.
  for (const char* t : {"", "abc", "0", "-5", "1.5", "99999999999"}) {
    EXPECT_FALSE(m.SetRazmerScaleText(t)) << t;
    EXPECT_FALSE(m.SetZnakScaleText(t)) << t;
  }
  // The rounding step may be a fraction, but has to be finite and above zero; "1e999" overflows a
  // double.
  for (const char* t : {"", "abc", "0", "-0.1", "nan", "inf", "1e999"}) EXPECT_FALSE(m.SetRazmerRoundText(t)) << t;
  EXPECT_EQ(Street.SaveToBytes(), File);
  EXPECT_EQ(Refreshes, 0);
  EXPECT_FALSE(Street.Modified);
}

TEST_F(StreetOptions, CancelPutsBackTheOptionsTextAndTheDimensionValues) {
  TMiscDrawOptionsModel m(Street, [&] { ++Refreshes; });
  m.SetRazmerScaleText("300");
  m.SetRazmerRoundText("1");
  m.SetRazmerColor(1, 2, 3);
  m.SetSwitches({TEdgeMode::All, false, true, false});
  m.SetZnakScaleText("10");
  EXPECT_TRUE(Street.Modified);
  // Clears the marks left by the setters, so the check after Cancel sees only what Cancel marked.
  AllItemsChanged();
  m.Cancel();
  EXPECT_EQ(Street.RazmerScale(), 0.75f);
  EXPECT_EQ(Street.RazmerRound(), 0.123456789);
  EXPECT_EQ(Street.RazmerColor(), -16711936);
  EXPECT_TRUE(AllItemsChanged());
  // The street was unmodified at opening, and Cancel restores that state along with the options.
  EXPECT_FALSE(Street.Modified);
  EXPECT_EQ(Street.SaveToBytes(), File);
  // Five setters and the Cancel itself.
  EXPECT_EQ(Refreshes, 6);

  // A street whose stored scale is 0 (read as 1): Cancel gives back the stored text, not "RazmerScale=1".
  TStreetStructure zero;
  zero.DrawOptions = {"RazmerScale=0"};
  // Passing the street through its own bytes makes the reader see the text "RazmerScale=0".
  LoadStreet(zero, zero.SaveToBytes());
  TMiscDrawOptionsModel z(zero, nullptr);
  z.SetRazmerScaleText("100");
  // A second edit, so Cancel has to return to the text at opening and not to the state before the
  // last change.
  z.SetRazmerScaleText("50");
  z.Cancel();
  EXPECT_EQ(zero.DrawOptions, std::vector<std::string>{"RazmerScale=0"});
  EXPECT_EQ(zero.RazmerScale(), 1);
}

TEST_F(StreetOptions, PassportDataOkWritesOnlyWhatWasEdited) {
  TPassportDataModel m(Street);
  ASSERT_EQ(TPassportDataModel::Fields().size(), 9u);
  EXPECT_EQ(TPassportDataModel::Fields()[3].Caption, std::string("Код ГИВЦ"));
  std::vector<std::string> values = m.Values();
  // Index 0 is the street name and index 4 the CodeBTI option; a field whose option is missing
  // shows as empty.
  EXPECT_EQ(values, (std::vector<std::string>{"Ленина", "", "", "", "77-01", "", "", "", ""}));

  m.Ok(values);  // nothing edited: no empty options added, the street stays saved
  EXPECT_EQ(Street.SaveToBytes(), File);
  EXPECT_FALSE(Street.Modified);

  values[1] = "пл. Победы";
  // CR and LF each become a blank, hence the two blanks in "12  345".
  values[3] = "12\r\n345";  // an option stays one line
  values[8] = "1";
  m.Ok(values);
  EXPECT_TRUE(Street.Modified);
  EXPECT_EQ(Street.StreetStart, "пл. Победы");
  EXPECT_EQ(Street.GetOptionText("CodeGIVC"), "12  345");
  EXPECT_EQ(Street.GetOptionText("CategoryCleaning"), "1");
  EXPECT_EQ(Street.GetOptionText("CodeBTI"), "77-01");
  // A field left empty does not create its option.
  EXPECT_FALSE(Street.DrawOption("PasspNumber"));
  TStreetStructure back;
  LoadStreet(back, Street.SaveToBytes());
  EXPECT_EQ(TPassportDataModel(back).Values(),
            (std::vector<std::string>{"Ленина", "пл. Победы", "", "12  345", "77-01", "", "", "", "1"}));
}

TEST(MiscOptions, ShowAndSetTheOptionsWhereTheyLive) {
  TScopedSettingsStore scope;
  TFakeOptionsHost host;
  host.Hatch = true;
  host.Minutes = 90;  // shown inside the spin edit's range
  TMiscOptionsModel m(host);
  // In order: hatch, minutes, read-only video, stored super connect, super connect of this run.
  // The host's 90 minutes are shown as 60.
  EXPECT_EQ(m.State(), (TMiscOptionsModel::TState{true, 60, false, false, false}));

  m.SetSelectedPolygonHatch(false);
  EXPECT_FALSE(host.Hatch);
  EXPECT_EQ(host.Refreshes, 1);
  // Minutes are limited to 1 to 60 on writing: 0 becomes 1, 61 becomes 60 and 5 passes.
  for (auto [in, want] : {std::pair{0, 1}, {5, 5}, {61, 60}}) {
    m.SetAutoSaveMinutes(in);
    EXPECT_EQ(host.Minutes, want);
  }
  EXPECT_TRUE(FVideoOpensWritable());
  m.SetFVideoReadOnly(true);
  EXPECT_TRUE(RegReadBool("MainForm", "FVideoReadOnly", false));
  EXPECT_FALSE(FVideoOpensWritable());

  m.SetSuperConnect(true);  // stored, and this run follows
  EXPECT_TRUE(RegReadBool("PointsEditorModule", "AllowSuperConnect", false));
  EXPECT_TRUE(host.Session);
  // Changes the host only; the stored value, checked below, stays true.
  m.SetSuperConnectSession(false);  // this run only
  EXPECT_FALSE(host.Session);
  EXPECT_TRUE(RegReadBool("PointsEditorModule", "AllowSuperConnect", false));
  EXPECT_EQ(m.State(), (TMiscOptionsModel::TState{false, 60, true, true, false}));
}

TEST(InfoCellVisibility, ChecksCellsThatAreVisibleAndStoredVisible) {
  TScopedSettingsStore scope;
  TFakeInfoCells cells;
  cells.Cells = {{"TInfoStringAction", "План", "Масштаб", true},
                 {"TInfoStringAction", "Колодец", "Принадлежность", true},
                 {"TInfoStringAction", "План", "Угол", false},
                 {"TInfoStringAction", "План", "X/Y", true}};
  // The cell's name is "X/Y"; its slash is written as %2F in the section path. The cell itself is
  // visible, so only this stored value can uncheck it.
  RegWriteBool("TInfoStringAction\\ActionStates\\План\\X%2FY", "Visible", false);
  TInfoCellVisibilityModel m(cells);
  // Each category is listed once, in the order of its first cell.
  EXPECT_EQ(m.Categories(), (std::vector<std::string>{"План", "Колодец"}));
  auto rows = m.Rows("План");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Index, 0u);
  // Index is the cell's place in the host's list, not the row number: the "План" cells are 0, 2
  // and 3, since cell 1 belongs to "Колодец".
  EXPECT_EQ(rows[2].Index, 3u);
  EXPECT_EQ(rows[2].Caption, "X/Y");
  EXPECT_EQ((std::vector<bool>{rows[0].Checked, rows[1].Checked, rows[2].Checked}),
            (std::vector<bool>{true, false, false}));

  // Takes the host's index, as given in the rows. It sets the cell and stores the value, and both
  // are checked below.
  m.SetChecked(3, true);
  m.SetChecked(0, false);
  // An unknown index has to be dropped by the model, because the fake's list would throw on it.
  m.SetChecked(17, true);  // no such cell
  EXPECT_TRUE(cells.Cells[3].Visible);
  EXPECT_FALSE(cells.Cells[0].Visible);
  EXPECT_TRUE(RegReadBool("TInfoStringAction\\ActionStates\\План\\X%2FY", "Visible", false));
  EXPECT_FALSE(RegReadBool("TInfoStringAction\\ActionStates\\План\\Масштаб", "Visible", true));
  // Rows returns a copy of the state, so it has to be asked again after a change.
  rows = m.Rows("План");
  EXPECT_FALSE(rows[0].Checked);
  EXPECT_TRUE(rows[2].Checked);
  EXPECT_TRUE(m.Rows("Нет такой").empty());
}
