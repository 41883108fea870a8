/*
 * Checks which edits of the group list stay in the model until Ok and which reach the street at
 * once. Additions, deletions and check marks wait; a rename goes straight to the group table and
 * to the items of the group, and calls the refresh callback. Each test builds a model over the
 * fixture's street, which has three groups and two items, then compares the model's entries with
 * the street's table, items and Modified flag.
 */
#include <gtest/gtest.h>

#include "base/Error.h"
#include "model/StreetStructure.h"
#include "session/dialogs/DialogFakes.h"
#include "session/dialogs/GroupsEditorModel.h"
#include "support/ErrorOf.h"

using namespace ulitsa;
using ulitsa::testing::ErrorOf;
using ulitsa::testing::TScriptedInputDialogs;
using TEntry = TGroupsEditorModel::TEntry;

namespace {

constexpr int kCurb = TagOf(TKind::Bort), kManhole = TagOf(TKind::Kolod);

class GroupsEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // An entry is a name, "=" and a mark. The lower-case "on" has to read as on too, and its
    // spelling shows later whether an entry was rewritten.
    S.GroupTable = {"Деревья=ON", "Люки=OFF", "Знаки_Запрет=on"};
    Tree = S.ItemList(kCurb).AddNew();
    Tree->SetGroupName("Деревья");
    Hatch = S.ItemList(kManhole).AddNew();
    Hatch->SetGroupName("люки");  // letter case differs from the table
    // Cleared last, so that Modified tells only what a test did after the setup.
    S.Modified = false;
  }

  // The error text of a call, or "" when it raised none.

  TStreetStructure S;
  TAbstractItem *Tree = nullptr, *Hatch = nullptr;
  int Refreshes = 0;
};

}  // namespace

TEST_F(GroupsEditor, ListsTheTableWithItsMarks) {
  TGroupsEditorModel m(S, [&] { ++Refreshes; });
  EXPECT_EQ(m.Entries(), (std::vector<TEntry>{{"Деревья", true}, {"Люки", false}, {"Знаки_Запрет", true}}));
  EXPECT_FALSE(Hatch->Active);
}

TEST_F(GroupsEditor, AddRefusesDuplicatesWithTheMessageAndChangesNothing) {
  TGroupsEditorModel m(S, [&] { ++Refreshes; });
  EXPECT_EQ(TGroupsEditorModel::DuplicateMessage("Люки"), "Группа \"Люки\"уже существует.");
  EXPECT_EQ(ErrorOf([&] { m.Add("Люки"); }), "Группа \"Люки\"уже существует.");
  // Names are compared without regard to letter case, Cyrillic included, but the message quotes
  // the name as it was typed.
  EXPECT_EQ(ErrorOf([&] { m.Add("ЛЮКИ"); }), "Группа \"ЛЮКИ\"уже существует.");
  // "=" parts name from mark in a table entry, so a name may not hold it, nor a line break. Only
  // the presence of an error is checked here, not its wording.
  EXPECT_NE(ErrorOf([&] { m.Add("a=b"); }), "");
  EXPECT_NE(ErrorOf([&] { m.Add("a\nb"); }), "");
  // An empty name is declined with false and raises no error.
  EXPECT_FALSE(m.Add(""));
  EXPECT_EQ(m.Entries().size(), 3u);
  EXPECT_TRUE(m.Add("Кусты"));
  // A new group goes to the end of the list and starts out checked.
  EXPECT_EQ(m.Entries().back(), (TEntry{"Кусты", true}));

  TScriptedInputDialogs ui;
  ui.Answers = {"Ограды", std::nullopt, ""};
  EXPECT_TRUE(m.AddCommand(ui));
  EXPECT_FALSE(m.AddCommand(ui));  // cancelled
  EXPECT_FALSE(m.AddCommand(ui));  // empty answer
  EXPECT_EQ(ui.Prompts, std::vector<std::string>(3, "Имя группы"));
  EXPECT_EQ(ui.Shown, std::vector<std::string>(3, ""));
  // Three entries from the table plus "Кусты" and "Ограды"; the cancelled and the empty answer add
  // none.
  EXPECT_EQ(m.Entries().size(), 5u);
  EXPECT_EQ(S.GroupTable.size(), 3u);  // nothing reaches the street before OK
  EXPECT_FALSE(S.Modified);
}

TEST_F(GroupsEditor, RenameChangesTheStreetAtOnceEvenWithoutOk) {
  {
    TGroupsEditorModel m(S, [&] { ++Refreshes; });
    TScriptedInputDialogs ui;
    ui.Answers = {"Деревья"};
    // The duplicate is found before anything is written, so item, table and refresh count stay as
    // they were.
    EXPECT_EQ(ErrorOf([&] { m.RenameCommand(ui, 1); }), "Группа \"Деревья\"уже существует.");
    EXPECT_EQ(ui.Shown, std::vector<std::string>{"Люки"});  // asked with the old name
    EXPECT_EQ(Hatch->GroupName(), "люки");
    EXPECT_EQ(S.GroupTable[1], "Люки=OFF");
    EXPECT_EQ(Refreshes, 0);

    ui.Answers = {"Колодцы", std::nullopt, ""};
    EXPECT_TRUE(m.RenameCommand(ui, 1));
    EXPECT_FALSE(m.RenameCommand(ui, 1));
    EXPECT_FALSE(m.RenameCommand(ui, 1));
    // The entry keeps its place and its OFF mark; only the name changes.
    EXPECT_EQ(m.Entries()[1], (TEntry{"Колодцы", false}));
    EXPECT_EQ(Refreshes, 1);
    // A rename to another letter case of the same name is no duplicate.
    EXPECT_TRUE(m.Rename(0, "деревья"));
    EXPECT_EQ(Refreshes, 2);
  }  // closed without OK
  // The item held "люки" while the table said "Люки", so a rename has to find the members of a
  // group without regard to letter case.
  EXPECT_EQ(Hatch->GroupName(), "Колодцы");
  EXPECT_FALSE(Hatch->Active);
  EXPECT_EQ(Tree->GroupName(), "деревья");
  // The third entry still ends in "=on": a rename leaves the other entries as they were written.
  EXPECT_EQ(S.GroupTable, (std::vector<std::string>{"деревья=ON", "Колодцы=OFF", "Знаки_Запрет=on"}));
  EXPECT_TRUE(S.Modified);
}

TEST_F(GroupsEditor, OkReplacesTheTableAndSwitchesTheItems) {
  TGroupsEditorModel m(S, [&] { ++Refreshes; });
  m.SetChecked(0, false);  // trees off
  m.SetChecked(1, true);   // manholes on
  m.Delete(2);
  // After Delete(2) the valid indexes are 0 and 1; an index past the end is ignored, and the next
  // Add lands at index 2.
  m.Delete(9);  // no such entry
  m.Add("Новая");
  EXPECT_TRUE(Tree->Active);  // nothing switched before OK
  EXPECT_FALSE(Hatch->Active);
  m.Ok();
  // Ok writes the whole table from the model, with the marks as ON and OFF.
  EXPECT_EQ(S.GroupTable, (std::vector<std::string>{"Деревья=OFF", "Люки=ON", "Новая=ON"}));
  EXPECT_FALSE(Tree->Active);
  EXPECT_TRUE(Hatch->Active);
  EXPECT_TRUE(S.Modified);
  // Ok does not call the refresh callback, though it switches items; a caller that needs a redraw
  // has to see to it.
  EXPECT_EQ(Refreshes, 0);
}
