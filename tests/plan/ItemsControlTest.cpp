// The item control driven without a display: picking through the find mode (Alt cycling, Shift toggling,
// the rubber band), creation through the kinds menu, copy and paste within and across streets, deletion,
// kind conversion and its refusals, filtering, the selection cells and the unified report.
#include "plan/ItemsControl.h"

#include <gtest/gtest.h>

#include <deque>

#include "base/Error.h"
#include "items/AxisItems.h"
#include "model/StreetStructure.h"
#include "plan/PlanTestSupport.h"
#include "support/StreetInvariants.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

// Runs the item control module against a real street, with a recording window and a scripted user
// interface in place of the display and the dialogs. A test builds items in the current street,
// selects them, and then calls a module command or sends keys and mouse events through the host.
// The module's questions are answered from the script, and its outward calls land in counters and
// lists of the fixture. The outcome is read from the street, its selection and the host, often
// followed by a check of the street's invariants. Script answers have to be set before the command
// that asks for them.
constexpr int kRoadway = TagOf(TKind::RoadWay), kSidewalk = TagOf(TKind::Trotuar), kLawn = TagOf(TKind::Gazon),
              kHouse = TagOf(TKind::House), kCurb = TagOf(TKind::Bort), kWall = TagOf(TKind::RoadWall),
              kMarking = TagOf(TKind::LineRazmet), kPicture = TagOf(TKind::Picture), kManhole = TagOf(TKind::Kolod),
              kAxis = TagOf(TKind::Axis);

// Answers the module's questions from a script and records what it was asked.
class TScriptedItemsUi : public IItemsControlUi {
 public:
  // Each question uses up one answer. With none left the answer is no, so a test that forgets to
  // script a confirmation gets a refusal, not a deletion.
  bool AskYesNo(const std::string& text) override {
    Questions.push_back(text);
    const bool yes = !YesNo.empty() && YesNo.front();
    if (!YesNo.empty()) YesNo.pop_front();
    return yes;
  }
  // Unlike the yes/no answers, the menu answer is not used up: it serves each later menu until a
  // test changes it, and nullopt means the menu was dismissed.
  std::optional<int> ChooseFromKindMenu(const std::vector<TKindMenuEntry>& entries) override {
    Menus.push_back(entries);
    return MenuAnswer;
  }
  // The caption and the offered set are recorded before the answer, so they can be checked after a
  // cancel too. Without a TagSetAnswer the dialog counts as cancelled. The answer edits the
  // caller's set directly, even when it then returns false.
  bool EditTagSet(const std::string& caption, const TTagSet& offered, TTagSet& tags) override {
    TagSetCaptions.push_back(caption);
    Offered.push_back(offered);
    return TagSetAnswer && TagSetAnswer(tags);
  }
  bool PickTagSetPreset(TTagSet& tags) override {
    if (!Preset) return false;
    tags = *Preset;
    return true;
  }
  // Clip plays the clipboard: what is copied stays here for any number of pastes, and a test may
  // damage the block in between.
  void SetClipboardItems(const std::vector<uint8_t>& block) override { Clip = block; }
  std::optional<std::vector<uint8_t>> ClipboardItems() override { return Clip; }
  bool ClipboardHasItems() override { return Clip.has_value(); }
  void ShowTable(const std::string& title, const TReportList& report) override {
    Tables.push_back({title, report.Text()});
  }

  std::deque<bool> YesNo;
  std::vector<std::string> Questions;
  std::optional<int> MenuAnswer;
  std::vector<std::vector<TKindMenuEntry>> Menus;
  // Edits the marks; answers OK (true) or Cancel.
  std::function<bool(TTagSet&)> TagSetAnswer;
  std::vector<std::string> TagSetCaptions;
  std::vector<TTagSet> Offered;
  std::optional<TTagSet> Preset;
  std::optional<std::vector<uint8_t>> Clip;
  std::vector<std::pair<std::string, std::vector<std::string>>> Tables;
};

// Drops the separators and the settings entry, leaving the offered kinds in menu order.
std::vector<int> KindTags(const std::vector<TKindMenuEntry>& entries) {
  std::vector<int> tags;
  for (const TKindMenuEntry& e : entries)
    if (e.Type == TKindMenuEntry::Kind) tags.push_back(e.Tag);
  return tags;
}

class ItemsControlTest : public ::testing::Test {
 public:
  // The members are built in the order of their declaration: the window before the host, and the
  // script and recorders before the module whose links write to them. The host gets its holder
  // only after the module exists, so the module's constructor must manage without a current
  // street.
  ItemsControlTest() : Holder(HolderUi), Host(&Window), Module(Host, Ui, Links()) { Host.SetHolder(&Holder); }

  TItemsControlLinks Links() {
    TItemsControlLinks l;
    l.SetViewCenter = [this](const TXYZ& p) { Centres.push_back(p); };
    l.ShowPlan = [this] { ++PlanShown; };
    l.StartAddPoint = [this] { ++AddPointStarted; };
    l.StartMoveAll = [this] { ++MoveAllStarted; };
    // Keeps the addresses only. After the deletion they serve for comparison and must not be
    // followed.
    l.ItemsDeleting = [this](const std::vector<const TAbstractItem*>& items) { Deleting = items; };
    return l;
  }

  // Asks the holder anew on each call. After NewStreet or SetCurrent, S(), Sel(), Select and the
  // Make without a street argument therefore work on another street; a test that needs the earlier
  // one keeps a reference to it.
  TStreetStructure& S() { return Holder.CurrentStreet(); }
  TConnectedItems& Sel() { return S().Selection; }

  // Inserting at index Count() appends, so the vertices keep the order of the list. Each call
  // makes new point records, which no other item shares.
  static TAbstractItem* Make(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
    TAbstractItem* it = s.ItemList(tag).AddNew();
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  TAbstractItem* Make(int tag, std::initializer_list<TXYZ> pts) { return Make(S(), tag, pts); }
  // An item on points of other items (shared records) and new points.
  TAbstractItem* MakeOn(int tag, std::initializer_list<TPointRecord*> records) {
    // InsertPoint takes the existing record itself, not its coordinates, so the items stay joined
    // at that vertex.
    TAbstractItem* it = S().ItemList(tag).AddNew();
    for (TPointRecord* r : records) it->Points.InsertPoint(it->Points.Count(), r);
    return it;
  }
  void Select(std::initializer_list<TAbstractItem*> items) { ulitsa::testing::SelectOnly(Sel(), items); }
  // The pixel of a plan point in the recording window.
  TPlanMouseEvent At(const TXYZ& p, TMouseButton b, TShiftState s) {
    // Goes through the window's own projection, so a test can speak in plan metres. The button is
    // also marked as held in the shift state, as during a press or a drag; a release has to clear
    // that mark again.
    const TXYZ px = Window.Render.WorldToScreenExact(p);
    s.SetHeld(b, true);
    return Mouse(px.X, px.Y, b, s);
  }

  // Declared first, so the scoped settings are in place before the module is built and remain
  // until it is gone.
  TScopedSettingsStore Settings;
  TSilentHolderUi HolderUi;
  TStreetsHolderModule Holder;
  TRecordingWindow Window;
  TPlanHost Host;
  TScriptedItemsUi Ui;
  std::vector<TXYZ> Centres;
  int PlanShown = 0, AddPointStarted = 0, MoveAllStarted = 0;
  std::vector<const TAbstractItem*> Deleting;
  // Declared last, so it is destroyed first, while the host it is registered with and the
  // recorders its links use still exist.
  TItemsControlModule Module;
};

// ---- picking ----

// A roadway, a curb and a marking line overlap around (1000, 2000), the plan point under the window's
// centre (0.25 m a pixel, so the pick radius of 10 pixels is 2.5 m).
class FindModeTest : public ItemsControlTest {
 protected:
  // The roadway is a square of 10 m around the centre, the curb runs through its middle and the
  // marking line half a metre above the curb, so one click can reach three items. The find mode
  // starts with every kind in the search.
  FindModeTest() {
    Road = Make(kRoadway, {{995, 1995, 0}, {1005, 1995, 0}, {1005, 2005, 0}, {995, 2005, 0}});
    Curb = Make(kCurb, {{995, 2000, 0}, {1005, 2000, 0}});
    Line = Make(kMarking, {{995, 2000.5, 0}, {1005, 2000.5, 0}});
    Module.StartFind(EveryKind(), TItemsControlModule::kCursorAny);
  }
  void RightClick(const TXYZ& p, TShiftState s = {}) { Host.MouseDown(At(p, TMouseButton::Right, s)); }
  TAbstractItem *Road, *Curb, *Line;
};

TEST_F(FindModeTest, AltClicksWalkThroughTheOverlappingKinds) {
  EXPECT_EQ(Host.ActiveMode(), &Module.FindItemMode);
  EXPECT_EQ(Window.Cursor(), TItemsControlModule::kCursorAny);
  TShiftState alt;
  alt.Alt = true;
  // Inside the roadway, 0.1 m from the curb and 0.4 m from the marking line, all within the 2.5 m
  // radius. The Alt clicks take them in that order, nearest first.
  const TXYZ spot{1000, 2000.1, 0};
  std::vector<TAbstractItem*> picked;
  for (int i = 0; i < 3; ++i) {
    RightClick(spot, alt);
    picked.push_back(Host.CurrentItem());
    // Alt alone replaces the selection; it takes Shift to add to it.
    EXPECT_EQ(Sel().Count(), 1);
  }
  EXPECT_EQ(picked, (std::vector<TAbstractItem*>{Road, Curb, Line}));
  // A click without Alt forgets the kinds walked through: the nearest item again.
  RightClick(spot);
  EXPECT_EQ(Host.CurrentItem(), Road);
}

TEST_F(FindModeTest, ShiftTogglesAndAPlainClickMakesTheCurrentItem) {
  const TXYZ onRoad{1000, 2000.1, 0}, onLine{1002, 2000.45, 0};
  TShiftState shift, shiftAlt;
  shift.Shift = shiftAlt.Shift = shiftAlt.Alt = true;
  RightClick(onRoad);
  // With the roadway passed over, the line is nearest: it is 0.05 m from this point, the curb 0.45
  // m.
  RightClick(onLine, shiftAlt);  // past the roadway under the pointer: the marking line joins
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{Road, Line}));
  RightClick(onRoad, shift);  // the roadway leaves; the line is current now
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{Line}));
  EXPECT_EQ(Host.CurrentItem(), Line);

  // A plain click on a selected item keeps the selection and puts the item first.
  RightClick(onRoad, shift);
  // The roadway comes back at the end, because Shift appends. The order matters for the next step,
  // which has to move it to the front.
  ASSERT_EQ(Sel().All(), (std::vector<TAbstractItem*>{Line, Road}));
  RightClick(onRoad);
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{Road, Line}));
  // A click on the current item picks its vertex nearest to the click.
  RightClick({1004, 2004, 0});
  // The click is about 1.4 m from the corner (1005, 2005), which has index 2; the other corners
  // are 9 m away or more.
  EXPECT_EQ(Road->Points.SelectedIndex, 2);
  // Far from everything: nothing changes.
  RightClick({1100, 2100, 0});
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{Road, Line}));
}

TEST_F(FindModeTest, OnlyVisibleSearchedKindsArePicked) {
  Module.StartFind(LineKinds(), TItemsControlModule::kCursorLines);
  // The pointer is over the roadway, but the search takes in line kinds only, so the curb at 0.1 m
  // is the nearest candidate.
  RightClick({1000, 2000.1, 0});
  EXPECT_EQ(Host.CurrentItem(), Curb);  // the roadway is not a line
  TTagSet visible = EveryKind();
  // The curb still belongs to the searched kinds but is hidden now, and the pick passes on to the
  // marking line at 0.4 m.
  visible.Exclude(kCurb);
  Module.SetVisibleTags(visible);
  Sel().Clear();
  RightClick({1000, 2000.1, 0});
  EXPECT_EQ(Host.CurrentItem(), Line);
}

TEST_F(FindModeTest, RubberBandSelectsItemsWithAVertexInsideOnly) {
  Sel().Clear();
  TAbstractItem* crossing = Make(kCurb, {{900, 2001, 0}, {1100, 2001, 0}});  // crosses the band, no vertex in it
  TAbstractItem* inside = Make(kCurb, {{1001, 2001.5, 0}, {1100, 2050, 0}});
  TAbstractItem* inside2 = Make(kCurb, {{1100, 2070, 0}, {1002.5, 2002.3, 0}});  // in the band's other half
  TAbstractItem* hidden = Make(kCurb, {{1001.5, 2001.5, 0}, {1100, 2060, 0}});
  // Its first vertex lies inside the band, so only the cleared Active flag can keep it out of the
  // selection.
  hidden->Active = false;
  TShiftState ctrl;
  ctrl.Ctrl = true;
  Host.MouseDown(At({999, 2002.5, 0}, TMouseButton::Left, ctrl));
  EXPECT_TRUE(Module.Band().Active);
  // The band now spans x from 999 to 1003 and y from 2000.8 to 2002.5. That holds (1001, 2001.5)
  // and (1002.5, 2002.3), while the ends of the crossing curb are 100 m away on either side.
  TPlanMouseEvent move = At({1003, 2000.8, 0}, TMouseButton::Left, ctrl);
  Host.MouseMove(move);
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{inside, inside2}));
  // The band shrinks: items are only added, never taken out.
  TPlanMouseEvent up = At({999.5, 2002, 0}, TMouseButton::Left, ctrl);
  // At() marks the button as held, but an event for its release must report it as up.
  up.Shift.Left = false;
  Host.MouseUp(up);
  EXPECT_FALSE(Module.Band().Active);
  // The final band reaches only to x = 999.5, so neither vertex is inside any longer; both items
  // stay from the earlier move.
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{inside, inside2}));
  EXPECT_EQ(Sel().IndexOf(crossing), -1);
}

// ---- creation ----

TEST_F(ItemsControlTest, CreationMenuNeverOffersBuildingsWallsOrPictures) {
  // Puts the forbidden kinds into the set on purpose, to show that the menu leaves them out
  // whatever the set holds.
  Module.CreationSet = TTagSet::All();
  Ui.MenuAnswer = std::nullopt;
  Module.CreateItem();
  ASSERT_EQ(Ui.Menus.size(), 1u);
  const std::vector<int> tags = KindTags(Ui.Menus[0]);
  // The 36 kinds less buildings, walls and pictures.
  EXPECT_EQ(tags.size(), 33u);
  for (int never : {kHouse, kWall, kPicture}) EXPECT_EQ(std::count(tags.begin(), tags.end(), never), 0) << never;
  EXPECT_EQ(Ui.Menus[0].back().Type, TKindMenuEntry::Settings);
  EXPECT_EQ(Ui.Menus[0].back().Caption, "Настройка...");
  // Grouped: the areas of group 0 come first, then a separator.
  EXPECT_EQ(std::vector<int>(tags.begin(), tags.begin() + 5),
            (std::vector<int>{TagOf(TKind::RazdPol), kRoadway, kSidewalk, kLawn, TagOf(TKind::Oboch)}));
  EXPECT_EQ(Ui.Menus[0][5].Type, TKindMenuEntry::Separator);
  EXPECT_EQ(S().ItemCount(), 0);

  // "Настройка..." offers the creatable kinds and stores the answer.
  Ui.MenuAnswer = kKindMenuSettings;
  Ui.TagSetAnswer = [](TTagSet& t) {
    // The answer includes buildings although they were not offered; the next menu must still show
    // the curb alone.
    t = TTagSet::Of({kCurb, kHouse});
    return true;
  };
  Module.CreateItem();
  ASSERT_EQ(Ui.TagSetCaptions.back(), "Набор создаваемых объектов");
  EXPECT_EQ(Ui.Offered.back(), CreatableKinds());
  Ui.MenuAnswer = std::nullopt;
  Module.CreateItem();
  EXPECT_EQ(KindTags(Ui.Menus.back()), std::vector<int>{kCurb});
  // Even asked directly, the never-created kinds are refused.
  EXPECT_EQ(Module.CreateItemOfKind(kHouse), nullptr);
  EXPECT_EQ(S().ItemCount(), 0);
}

TEST_F(ItemsControlTest, ACreatedItemIsSelectedAloneVisibleAndCanBeRepeated) {
  // Selected beforehand, so that the test can tell replacing the selection from adding to it.
  TAbstractItem* before = Make(kCurb, {{0, 0, 0}, {1, 0, 0}});
  Select({before});
  // Manholes are hidden at this point. Creating one has to make its kind visible, or the new item
  // could not be seen.
  Module.SetVisibleTags(TTagSet::Of({kCurb}));
  Ui.MenuAnswer = kManhole;
  // Refreshes the action states first; the repeat is disabled as long as nothing has been created.
  Host.Refresh();
  EXPECT_FALSE(Module.RepeatCreateAction.Enabled);
  Module.CreateItem();
  ASSERT_EQ(S().ItemList(kManhole).Count(), 1);
  TAbstractItem* made = S().ItemList(kManhole).Items(0);
  EXPECT_EQ(Sel().All(), std::vector<TAbstractItem*>{made});
  EXPECT_TRUE(Module.VisibleTags().Has(kManhole));
  EXPECT_EQ(AddPointStarted, 1);
  Host.Actions().UpdateAllStates();
  EXPECT_TRUE(Module.RepeatCreateAction.Enabled);
  EXPECT_FALSE(Module.RepeatCreateAction.Visible);
  // The action has no visible button, yet its key works: a key depends on Enabled, not on Visible.
  EXPECT_TRUE(Host.KeyDown(Key('N', TShiftState{.Shift = true})));
  EXPECT_EQ(S().ItemList(kManhole).Count(), 2);
  EXPECT_EQ(Host.CurrentItem(), S().ItemList(kManhole).Items(1));
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

// ---- copy and paste ----

TEST_F(ItemsControlTest, PastingTwiceGivesTwoIndependentCopies) {
  TAbstractItem* road = Make(kRoadway, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  // Shares two corner records with the roadway, which the copies have to reproduce among
  // themselves.
  TAbstractItem* curb = MakeOn(kCurb, {road->Points.Record(0), road->Points.Record(1)});
  curb->SetComment("Борт 1");
  // The curb is put first, and the copies come back in the same order: index 0 is the curb, index
  // 1 the roadway.
  Select({curb, road});
  Host.Refresh();
  EXPECT_FALSE(Module.PasteItemsAction.Enabled);
  ASSERT_TRUE(Module.CopyItems());
  Host.Refresh();
  EXPECT_TRUE(Module.PasteItemsAction.Enabled);

  EXPECT_EQ(Module.PasteAt({100, 200, 0}), 2);
  // A paste leaves its copies selected. The list is copied here because the next paste replaces
  // the selection.
  std::vector<TAbstractItem*> first = Sel().All();
  EXPECT_EQ(Module.PasteAt({300, 400, 0}), 2);
  std::vector<TAbstractItem*> second = Sel().All();

  ASSERT_EQ(S().ItemList(kCurb).Count(), 3);
  ASSERT_EQ(S().ItemList(kRoadway).Count(), 3);
  EXPECT_EQ(first[0]->Points.GetPoint(0).X, 100);
  EXPECT_EQ(first[0]->Points.GetPoint(0).Y, 200);
  // The second copy is shifted by (300, 400), so the curb's far end moves from x = 10 to 310.
  EXPECT_EQ(second[0]->Points.GetPoint(1).X, 310);
  EXPECT_EQ(second[0]->Comment(), "Борт 1");
  // Within a copy the curb still shares the roadway's points; no point is shared between the copies and
  // the originals.
  EXPECT_EQ(first[0]->Points.Record(0), first[1]->Points.Record(0));
  for (auto* copy : {first[0], first[1], second[0], second[1]})
    for (TPointRecord* r : copy->Points.Records()) {
      // Checks each point record of the four copies against the originals, and those of the first
      // paste against the second too. A shared record would make moving one copy drag another item
      // along.
      for (auto* other : {road, curb}) EXPECT_EQ(other->Points.IndexOf(r), -1);
      if (copy == first[0] || copy == first[1]) {
        for (auto* other : {second[0], second[1]}) EXPECT_EQ(other->Points.IndexOf(r), -1);
      }
    }
  EXPECT_NE(first[0]->Id, second[0]->Id);
  EXPECT_EQ(road->Points.GetPoint(0).X, 0);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

TEST_F(ItemsControlTest, CopyAndPasteShiftsFiveMetresAndStartsTheMove) {
  TAbstractItem* curb = Make(kCurb, {{20, 30, 0}, {25, 30, 0}});
  Select({curb});
  EXPECT_TRUE(Host.KeyDown(Key(vk::Insert)));
  ASSERT_EQ(S().ItemList(kCurb).Count(), 2);
  TAbstractItem* copy = Host.CurrentItem();
  ASSERT_NE(copy, curb);
  // The copy lies 5 m away in both directions: 20 + 5 = 25 and 30 + 5 = 35.
  EXPECT_EQ(copy->Points.GetPoint(0).X, 25);
  EXPECT_EQ(copy->Points.GetPoint(0).Y, 35);
  EXPECT_EQ(MoveAllStarted, 1);
  // Ctrl+V: at the plan point under the middle of the drawing box.
  EXPECT_TRUE(Host.KeyDown(Key('V', TShiftState{.Ctrl = true})));
  ASSERT_EQ(S().ItemList(kCurb).Count(), 3);
  // Compared with a tolerance because the target is worked out from the window's view, not given
  // as exact numbers.
  EXPECT_NEAR(Host.CurrentItem()->Points.GetPoint(0).X, 1000, 1e-6);
  EXPECT_NEAR(Host.CurrentItem()->Points.GetPoint(0).Y, 2000, 1e-6);
  EXPECT_EQ(MoveAllStarted, 2);
}

TEST_F(ItemsControlTest, PasteAcrossStreetsKeepsCoordinatesAndDropsForeignAxes) {
  TStreetStructure& a = S();
  TAbstractItem* axis = Make(a, kAxis, {{452300, 6163800, 0}, {452400, 6163800, 0}});
  axis->SetComment("Ось A");
  // Coordinates with many decimals, compared exactly below, show that pasting without a shift
  // neither rounds them nor adds and subtracts an offset.
  TAbstractItem* curb = Make(a, kCurb, {{452317.123456789, 6163842.987654321, 0}, {452320.5, 6163843.25, 0}});
  curb->SetReferenceAxis(axis);
  Select({curb});
  ASSERT_TRUE(Module.CopyItems());

  Holder.NewStreet();
  TStreetStructure& b = S();
  ASSERT_NE(&a, &b);
  TAbstractItem* otherAxis = Make(b, kAxis, {{0, 0, 0}, {10, 0, 0}});
  // The trap of this test: a reference resolved by Id alone would find this axis and attach the
  // curb to it without any error. If the Ids differed, the null check below would prove nothing.
  ASSERT_EQ(otherAxis->Id, axis->Id);  // the Id the block names: an unrelated axis here
  EXPECT_EQ(Module.PasteNoShift(), 1);
  ASSERT_EQ(b.ItemList(kCurb).Count(), 1);
  TAbstractItem* pasted = b.ItemList(kCurb).Items(0);
  EXPECT_EQ(pasted->Points.GetPoint(0).X, 452317.123456789);
  EXPECT_EQ(pasted->Points.GetPoint(0).Y, 6163842.987654321);
  EXPECT_EQ(pasted->OwnReferenceAxis(), nullptr);
  EXPECT_EQ(&pasted->Street(), &b);
  EXPECT_EQ(a.ItemList(kCurb).Count(), 1);
  EXPECT_TRUE(StreetInvariantsHold(b));

  // Back in the street it came from, the copy keeps its axis.
  Holder.SetCurrent(0);
  // The same clipboard block as before, now in the street that owns the axis, so the Id in it can
  // be resolved.
  EXPECT_EQ(Module.PasteAt({452350, 6163850, 0}), 1);
  ASSERT_EQ(a.ItemList(kCurb).Count(), 2);
  EXPECT_EQ(a.ItemList(kCurb).Items(1)->OwnReferenceAxis(), axis);

  // An axis copied with its items goes to the copy of the axis in any street.
  Select({curb, axis});
  ASSERT_TRUE(Module.CopyItems());
  Holder.SetCurrent(1);
  EXPECT_EQ(Module.PasteNoShift(), 2);
  TAbstractItem* curbCopy = Sel().Items(0);
  TAbstractItem* axisCopy = Sel().Items(1);
  EXPECT_EQ(axisCopy->KindTag(), kAxis);
  // In this street the reference must lead to the pasted axis, not to the unrelated one that
  // shares the old Id.
  EXPECT_EQ(curbCopy->OwnReferenceAxis(), axisCopy);
  EXPECT_EQ(axisCopy->Comment(), "Ось A");
  EXPECT_TRUE(StreetInvariantsHold(b));
}

// ---- refusals ----

class RefusalTest;
// One refused command. Run gets the fixture and does its own selecting and answering; RefusalTest
// is declared ahead because the fixture in turn takes this struct as its parameter.
struct TRefusal {
  const char* Name;
  std::function<void(RefusalTest&)> Run;
  const char* Message;  // the error raised; nullptr when the command answers without one
};

// A roadway, a curb on two of its points, an open line of three points and one that ends where it starts.
class RefusalTest : public ItemsControlTest, public ::testing::WithParamInterface<TRefusal> {
 public:
  RefusalTest() {
    Road = Make(kRoadway, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    Curb = MakeOn(kCurb, {Road->Points.Record(0), Road->Points.Record(1)});
    Bend = Make(kCurb, {{40, 0, 0}, {50, 0, 0}, {50, 10, 0}});
    Ring = Make(kCurb, {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}});
    // Puts its own first record at the end once more, so the line has four entries but three
    // different points.
    Ring->Points.InsertPoint(3, Ring->Points.Record(0));
  }
  void Select(std::initializer_list<TAbstractItem*> items) { ItemsControlTest::Select(items); }
  TAbstractItem *Road, *Curb, *Bend, *Ring;
};

TEST_P(RefusalTest, LeavesTheStreetAsItWas) {
  // Cleared before the command, so even a change that was made and then undone would show in the
  // flag.
  S().Modified = false;
  const std::vector<uint8_t> before = S().SaveToBytes();
  const TRefusal& r = GetParam();
  if (r.Message) {
    try {
      r.Run(*this);
      // Reaching this line means the command went through. Only EUlitsaError counts as a refusal;
      // another exception type fails the test.
      ADD_FAILURE() << "no error";
    } catch (const EUlitsaError& e) {
      // Looks for a part of the text, since the message may add details such as the item
      // concerned.
      EXPECT_NE(std::string(e.what()).find(r.Message), std::string::npos) << e.what();
    }
  } else {
    r.Run(*this);
  }
  // Comparing the saved bytes also catches changes to points and notes, which the item count below
  // would miss.
  EXPECT_EQ(S().SaveToBytes(), before);
  EXPECT_FALSE(S().Modified);
  EXPECT_EQ(S().ItemCount(), 4);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

INSTANTIATE_TEST_SUITE_P(
    ItemsControl, RefusalTest,
    ::testing::Values(TRefusal{"ConvertMixedKinds",
                               [](RefusalTest& f) {
                                 f.Select({f.Road, f.Curb});
                                 // A valid choice is scripted, so that the refusal comes from the
                                 // mixed selection and not from a dismissed menu.
                                 f.Ui.MenuAnswer = kLawn;
                                 f.Module.ConvertType();
                               },
                               "Преобразование типов: исходная выборка должна содержать объекты одного типа."},
                      TRefusal{"ConvertAreaToPointObject",
                               [](RefusalTest& f) {
                                 // The roadway has four points where a manhole takes exactly one;
                                 // none is dropped to make it fit.
                                 f.Select({f.Road});
                                 f.Module.ConvertSelectionTo(kManhole);
                               },
                               "число точек ровно 1"},
                      TRefusal{
                          "ConvertTwoPointLineToArea",
                          [](RefusalTest& f) {
                            f.Select({f.Bend, f.Curb});  // the bend could; the curb cannot, and nothing is converted
                            f.Module.ConvertSelectionTo(kLawn);
                          },
                          "число точек не менее 3"},
                      TRefusal{"ConvertRingLineToArea",
                               [](RefusalTest& f) {
                                 // Four entries would satisfy the minimum of three, so the
                                 // repeated end point needs a check of its own.
                                 f.Select({f.Ring});
                                 f.Module.ConvertSelectionTo(kSidewalk);
                               },
                               "кончается одной точкой"},
                      TRefusal{"ConvertToTheSameKind",
                               [](RefusalTest& f) {
                                 f.Select({f.Road});
                                 // Nothing to convert is answered with false, not with an error,
                                 // and must not mark the street as modified.
                                 EXPECT_FALSE(f.Module.ConvertSelectionTo(kRoadway));
                               },
                               nullptr},
                      TRefusal{"DeleteAnsweredNo",
                               [](RefusalTest& f) {
                                 f.Select({f.Road, f.Curb});
                                 f.Ui.YesNo = {false};
                                 EXPECT_FALSE(f.Module.DeleteItems());
                                 EXPECT_EQ(f.Ui.Questions,
                                           std::vector<std::string>{"Удалить выбранные объекты в количестве 2 штук?"});
                               },
                               nullptr},
                      TRefusal{"PasteOfABrokenBlock",
                               [](RefusalTest& f) {
                                 f.Select({f.Road});
                                 ASSERT_TRUE(f.Module.CopyItems());
                                 // Cuts the end off the block, so reading fails partway. Items
                                 // read before that point must not stay behind in the street.
                                 f.Ui.Clip->resize(f.Ui.Clip->size() - 30);
                                 f.Module.PasteAt({50, 50, 0});
                               },
                               "LoadIndependent"},
                      TRefusal{"FilterCancelled",
                               [](RefusalTest& f) {
                                 f.Select({f.Road, f.Curb});
                                 f.Ui.TagSetAnswer = [](TTagSet& tags) {
                                   // Empties the set and then cancels. Taking over the edited set
                                   // regardless of the answer would clear the selection.
                                   tags = TTagSet{};
                                   return false;
                                 };
                                 EXPECT_FALSE(f.Module.FilterSelection());
                                 EXPECT_EQ(f.S().Selection.Count(), 2);
                               },
                               nullptr}),
    [](const ::testing::TestParamInfo<TRefusal>& i) { return std::string(i.param.Name); });

// ---- conversion ----

TEST_F(ItemsControlTest, ConversionKeepsContourGroupNotesAndReferenceAxis) {
  TAbstractItem* axis = Make(kAxis, {{-10, -5, 0}, {50, -5, 0}});
  TAbstractItem* road = Make(kRoadway, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  // Two points are shared with the roadway and two are its own, so the conversion is tested on
  // both sorts.
  TAbstractItem* walk = MakeOn(kSidewalk, {road->Points.Record(1), road->Points.Record(2)});
  walk->Points.InsertNewPoint(2, {14, 10, 0});
  walk->Points.InsertNewPoint(3, {14, 0, 0});
  walk->SetGroupName("Тротуары");
  walk->SetComment("Южный");
  walk->SetComment2("вдоль дома");
  walk->SetReferenceAxis(axis);
  walk->Points.SelectedIndex = 2;
  // A copy of the list of records, needed because the sidewalk itself is replaced by the
  // conversion.
  const std::vector<TPointRecord*> records = walk->Points.Records();
  TAbstractItem* other = Make(kSidewalk, {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}});
  // walk is second here, and its replacement is looked up at index 1 below, so the conversion must
  // keep the order of the selection.
  Select({other, walk});

  Ui.MenuAnswer = kLawn;
  ASSERT_TRUE(Module.ConvertType());
  const std::vector<int> offered = KindTags(Ui.Menus.back());
  // Three more than the creation menu offers: kinds that cannot be created from it are still
  // allowed as a target here.
  EXPECT_EQ(offered.size(), 36u);  // every kind, buildings and pictures too

  EXPECT_EQ(S().ItemList(kSidewalk).Count(), 0);
  ASSERT_EQ(S().ItemList(kLawn).Count(), 2);
  // Reached through the selection, since the sidewalk list is empty now and walk no longer stands
  // for an item of the street.
  TAbstractItem* lawn = Sel().Items(1);
  EXPECT_EQ(lawn->KindTag(), kLawn);
  EXPECT_EQ(Sel().Items(0)->KindTag(), kLawn);
  EXPECT_EQ(lawn->Points.Records(), records);  // the very shared points
  EXPECT_EQ(road->Points.Record(1), lawn->Points.Record(0));
  EXPECT_EQ(lawn->GroupName(), "Тротуары");
  EXPECT_EQ(lawn->Comment(), "Южный");
  EXPECT_EQ(lawn->Comment2(), "вдоль дома");
  EXPECT_EQ(lawn->OwnReferenceAxis(), axis);
  EXPECT_EQ(lawn->Points.SelectedIndex, 2);
  EXPECT_TRUE(S().Modified);
  EXPECT_TRUE(StreetInvariantsHold(S()));
}

// ---- delete, filter, show ----

TEST_F(ItemsControlTest, DeleteAsksThenRemovesTheItemsAndTheirReferences) {
  TAbstractItem* axis = Make(kAxis, {{0, -5, 0}, {50, -5, 0}});
  TAbstractItem* road = Make(kRoadway, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  TAbstractItem* curb = MakeOn(kCurb, {road->Points.Record(0), road->Points.Record(1)});
  curb->SetReferenceAxis(axis);
  // The curb stays although it refers to the axis and shares points with the roadway. Both ties
  // have to be undone without harming it.
  Select({road, axis});
  Ui.YesNo = {true};
  EXPECT_TRUE(Host.KeyDown(Key(vk::Delete)));
  EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить выбранные объекты в количестве 2 штук?"});
  // The link gets the items in the order of the selection, not grouped by kind.
  EXPECT_EQ(Deleting, (std::vector<const TAbstractItem*>{road, axis}));
  EXPECT_EQ(S().ItemCount(), 1);
  EXPECT_EQ(Sel().Count(), 0);
  // Left as it was, the reference would point to an axis that is no longer in the street.
  EXPECT_EQ(curb->OwnReferenceAxis(), nullptr);
  // The shared records live on because the curb still uses them.
  EXPECT_EQ(curb->Points.Count(), 2);
  EXPECT_TRUE(StreetInvariantsHold(S()));
  Host.Refresh();
  EXPECT_FALSE(Module.DeleteItemsAction.Enabled);
}

TEST_F(ItemsControlTest, FilterIsOfferedForMixedKindsOnlyAndDropsUntickedKinds) {
  TAbstractItem* c1 = Make(kCurb, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* c2 = Make(kCurb, {{0, 1, 0}, {1, 1, 0}});
  TAbstractItem* m = Make(kManhole, {{5, 5, 0}});
  Select({c1, c2});
  // Two items of one kind leave nothing to filter, and the action state shows that after a
  // refresh.
  Host.Refresh();
  EXPECT_FALSE(Module.FilterSelectionAction.Enabled);
  Select({c1, m, c2});
  Host.Refresh();
  EXPECT_TRUE(Module.FilterSelectionAction.Enabled);
  Ui.TagSetAnswer = [](TTagSet& tags) {
    tags.Exclude(kCurb);
    return true;
  };
  EXPECT_TRUE(Module.FilterSelection());
  EXPECT_EQ(Ui.TagSetCaptions.back(), "Оставить в выборке типы: ");
  // The dialog lists only the kinds found in the selection, so unticking one has a visible effect
  // each time.
  EXPECT_EQ(Ui.Offered.back(), TTagSet::Of({kCurb, kManhole}));
  EXPECT_EQ(Sel().All(), std::vector<TAbstractItem*>{m});
}

TEST_F(ItemsControlTest, ShowSelectionVisitsTheItemsInTurn) {
  TAbstractItem* a = Make(kCurb, {{0, 0, 0}, {10, 0, 0}});
  TAbstractItem* b = Make(kCurb, {{20, 0, 0}, {30, 0, 0}});
  b->Points.SelectedIndex = 1;
  Select({a, b});
  Module.ShowSelection();
  // The first call already moves on from a to b; the second comes round to a again.
  EXPECT_EQ(Host.CurrentItem(), b);
  Module.ShowSelection();
  EXPECT_EQ(Host.CurrentItem(), a);
  ASSERT_EQ(Centres.size(), 2u);
  EXPECT_EQ(Centres[0].X, 30);  // b's selected vertex
  EXPECT_EQ(Centres[1].X, 0);   // a has none selected: vertex 0
  EXPECT_EQ(PlanShown, 2);
}

TEST_F(ItemsControlTest, SelectionCommandsFollowTheEnabledFlag) {
  // A running find mode makes it possible to see that disabling the module also ends the mode.
  Module.StartFind(EveryKind(), TItemsControlModule::kCursorAny);
  Module.SetEnabled(false);
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  for (TFloatingAction* a :
       {&Module.SelectPolygon, &Module.SelectAny, &Module.CreateItemAction, &Module.VisibleLayers, &Module.CoordSystem})
    EXPECT_FALSE(a->Enabled) << a->Hint;
  // False means that no action took the key, so it remains free for other handlers.
  EXPECT_FALSE(Host.KeyDown(Key('S')));
  Module.SetEnabled(true);
  EXPECT_TRUE(Host.KeyDown(Key('S')));
  EXPECT_EQ(Host.ActiveMode(), &Module.FindItemMode);
  EXPECT_EQ(Module.SearchSet, AreaKinds());
  EXPECT_EQ(Window.Cursor(), TItemsControlModule::kCursorAreas);
}

TEST_F(ItemsControlTest, SelectSpecialSearchesTheChosenVisibleKindAlone) {
  Module.SetVisibleTags(TTagSet::Of({kCurb, kManhole, kHouse}));
  Ui.MenuAnswer = kManhole;
  Module.SelectSpecial();
  // The menu follows the order of the tags, whatever the order in which the visible set was
  // written.
  EXPECT_EQ(KindTags(Ui.Menus.back()), (std::vector<int>{kHouse, kCurb, kManhole}));  // group 1, tag order
  EXPECT_EQ(Module.SearchSet, TTagSet::Of({kManhole}));
  EXPECT_EQ(Host.ActiveMode(), &Module.FindItemMode);
  EXPECT_EQ(Window.Cursor(), TItemsControlModule::kCursorSpecial);
}

TEST_F(ItemsControlTest, SelectAllOfKindAndByGroup) {
  TAbstractItem* c1 = Make(kCurb, {{0, 0, 0}, {1, 0, 0}});
  TAbstractItem* c2 = Make(kCurb, {{0, 1, 0}, {1, 1, 0}});
  TAbstractItem* off = Make(kCurb, {{0, 2, 0}, {1, 2, 0}});
  // Inactive items are passed over by the selection by kind, as they are by the rubber band.
  off->Active = false;
  TAbstractItem* m = Make(kManhole, {{5, 5, 0}});
  c2->SetGroupName("Северная сторона");
  // Written in other letter case and given to an item of another kind: the group name is compared
  // without regard to case and across kinds.
  m->SetGroupName("СЕВЕРНАЯ Сторона");
  Ui.MenuAnswer = kCurb;
  Module.SelectAll();
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{c1, c2}));
  Module.SelectByGroup("северная сторона");
  EXPECT_EQ(Sel().All(), (std::vector<TAbstractItem*>{c2, m}));
}

// ---- cells and report ----

TEST_F(ItemsControlTest, SelectionCellsAndTheirHint) {
  std::vector<TAbstractItem*> curbs;
  for (int i = 0; i < 10; ++i) curbs.push_back(Make(kCurb, {{0, double(i), 0}, {1, double(i), 0}}));
  TAbstractItem* m = Make(kManhole, {{5, 5, 0}});
  Sel().Clear();
  // The manhole goes in first, and the short hint keeps that order. With many items the hint gives
  // totals per kind instead, and there the curbs come first.
  Sel().AddItem(m);
  Sel().AddItem(curbs[0]);
  EXPECT_EQ(SelectedCountHint(Sel()), "Колодец\rБорт");
  std::string info = Module.SelectedDescription.GetInfo();
  // Different kinds in one selection give asterisks in grey; a single kind gives its name in teal.
  EXPECT_EQ(info, "***");
  EXPECT_EQ(Module.SelectedDescription.TextColor, uicolor::Grey);
  // The first curb is already selected, and adding it again changes nothing: 10 curbs and 1
  // manhole make 11, not 12.
  for (TAbstractItem* c : curbs) Sel().AddItem(c);
  EXPECT_EQ(Module.SelectedCountInfo.GetInfo(), "11");
  EXPECT_EQ(Module.SelectedCountInfo.Hint, "Борт - 10 шт.\rКолодец - 1 шт.");
  Select({m});
  EXPECT_EQ(Module.SelectedDescription.GetInfo(), "Колодец");
  EXPECT_EQ(Module.SelectedDescription.TextColor, uicolor::Teal);
  Sel().Clear();
  EXPECT_FALSE(Module.SelectedDescription.IsValid());
  // An empty selection makes the description cell invalid, but the counter still shows a zero.
  EXPECT_EQ(Module.SelectedCountInfo.GetInfo(), "0");
  EXPECT_EQ(Module.SelectedCountInfo.Hint, "");
}

TEST_F(ItemsControlTest, UniReportHasTheHeaderAndOneRowPerItem) {
  TAbstractItem* axis = Make(kAxis, {{0, 0, 0}, {100, 0, 0}});
  axis->SetComment("Главная");
  S().SetMainAxis(axis);
  TAbstractItem* curb = Make(kCurb, {{10, 3, 0}, {25.25, 4, 0}});
  curb->SetGroupName("Г1");
  curb->SetComment("a#b");
  // Runs from y = -2 to y = 2 and so crosses the axis, which puts it on the axis instead of on one
  // of the sides.
  TAbstractItem* across = Make(kCurb, {{40, -2, 0}, {42, 2, 0}});
  // Cleared so that the manhole, which gets no reference of its own, has no axis to fall back on;
  // the two curbs name theirs explicitly.
  S().SetMainAxis(nullptr);
  curb->SetReferenceAxis(axis);
  across->SetReferenceAxis(axis);
  TAbstractItem* loose = Make(kManhole, {{5, 5, 0}});
  Select({curb, loose, across});
  const TReportList r = UniReport(S(), Sel());
  const std::vector<std::string>& t = r.Text();
  // Three lines of header (the number of rows, the separator and the titles) and three rows.
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], "3");
  EXPECT_EQ(t[1], "#");
  EXPECT_EQ(t[2], "Ось#Сторона#Начало#Конец#Тип#Группа#Примечание#Примечание2");
  // The axis starts at x = 0 and runs along x, so the positions are the x values, with one decimal
  // and padded to five characters: 25.25 becomes " 25.2". The "#" inside the note turns into "№",
  // or it would be read as a column border.
  EXPECT_EQ(t[3], "Главная#нечет.# 10.0# 25.2#Борт#Г1#a№b#");
  EXPECT_EQ(t[4], "nil####Колодец###");
  EXPECT_EQ(t[5], "Главная#ось# 40.0# 42.0#Борт###");
  // Items are looked up by line of text, so the first one stands at index 3, after the header.
  EXPECT_EQ(r.Item(3), curb);
  EXPECT_EQ(r.Item(4), loose);

  Module.ShowUniReport();
  ASSERT_EQ(Ui.Tables.size(), 1u);
  EXPECT_EQ(Ui.Tables[0].first, "Унифицированная таблица");
  EXPECT_EQ(Ui.Tables[0].second, t);
}

// ---- visible kinds and overlay ----

TEST_F(ItemsControlTest, VisibleLayersThroughTheDialogAndThePresets) {
  Ui.TagSetAnswer = [](TTagSet& tags) {
    tags = TTagSet::Of({kCurb});
    return true;
  };
  EXPECT_TRUE(Module.EditVisibleLayers());
  EXPECT_EQ(Ui.TagSetCaptions.back(), "Отображаемые слои");
  EXPECT_EQ(Ui.Offered.back(), EveryKind());
  EXPECT_EQ(Module.VisibleTags(), TTagSet::Of({kCurb}));
  // A right-button release on the button picks a preset.
  Ui.Preset = TTagSet::Of({kRoadway, kLawn});
  TPlanMouseEvent up = Mouse(3, 3, TMouseButton::Right);
  // Brings the action states up to date first, because a disabled button ignores the mouse.
  Host.Refresh();
  Module.VisibleLayers.Button().MouseDown(up);
  Module.VisibleLayers.Button().MouseUp(up);
  // The preset replaces the visible kinds, so the curb chosen in the dialog is gone.
  EXPECT_EQ(Module.VisibleTags(), TTagSet::Of({kRoadway, kLawn}));
}

TEST_F(ItemsControlTest, OverlayHatchesSelectedAreasOnlyWhenAsked) {
  TAbstractItem* road = Make(kRoadway, {{990, 1990, 0}, {1010, 1990, 0}, {1010, 2010, 0}, {990, 2010, 0}});
  Select({road});
  // Draws one frame and counts the textured draws and the triangles in them; texture is what tells
  // the hatch from the plain outlines here. The numbers are read before EndDraw.
  auto texturedDraws = [&] {
    Window.Render.BeginDraw();
    Host.CallDrawProcs(TDxDrawParams{&Window.Render, {1000, 2000, 0}, 200});
    size_t n = 0, triangles = 0;
    for (const TRecordedDraw& d : Window.Render.Draws) {
      n += d.State.Texture != nullptr;
      triangles += d.Kind == TPrimitiveKind::TriangleList && d.State.Texture ? d.PrimitiveCount() : 0;
    }
    Window.Render.EndDraw();
    return std::pair(n, triangles);
  };
  // One hatched area with four corners, which takes two triangles.
  EXPECT_EQ(texturedDraws(), (std::pair<size_t, size_t>(1, 2)));
  Module.DrawHatch = false;
  EXPECT_EQ(texturedDraws().first, 0u);
}

}  // namespace

// Two item controls on two hosts: each is its host's, works on its host's street and lists only there,
// and the one that goes takes only its own actions, mode and cells away.
TEST_F(ItemsControlTest, TwoItemControlsOnTwoHostsCoexist) {
  TSilentHolderUi otherHolderUi;
  TStreetsHolderModule otherHolder(otherHolderUi);
  TRecordingWindow otherWindow;
  TPlanHost other(&otherWindow);
  other.SetHolder(&otherHolder);
  TScriptedItemsUi otherUi;
  // Held by a pointer so that it can be destroyed while its host lives on. It is built without
  // links and, unlike the fixture's module, on a host that already has its holder.
  auto second = std::make_unique<TItemsControlModule>(other, otherUi);
  EXPECT_EQ(Host.ItemsControl(), &Module);
  EXPECT_EQ(other.ItemsControl(), second.get());

  ASSERT_FALSE(other.Actions().All().empty());
  EXPECT_EQ(Host.Actions().All().size(), other.Actions().All().size());
  // The owner is checked for each action: equal totals alone would not show an action registered
  // with the wrong host.
  for (TFloatingAction* a : Host.Actions().All()) EXPECT_EQ(a->Owner(), &Module);
  for (TFloatingAction* a : other.Actions().All()) EXPECT_EQ(a->Owner(), second.get());
  EXPECT_EQ(other.MouseModes(), std::vector<TMouseEvents*>{&second->FindItemMode});

  // Each counts the selection of its own host's street.
  Select({Make(kCurb, {{0, 0, 0}, {10, 0, 0}}), Make(kCurb, {{0, 5, 0}, {10, 5, 0}})});
  TStreetStructure& otherStreet = otherHolder.CurrentStreet();
  // The streets get different numbers of selected items, 2 and 1, so a counter reading the wrong
  // street would give itself away.
  otherStreet.Selection.AddItem(Make(otherStreet, kCurb, {{0, 0, 0}, {10, 0, 0}}));
  EXPECT_EQ(Module.SelectedCountInfo.GetInfo(), "2");
  EXPECT_EQ(second->SelectedCountInfo.GetInfo(), "1");
  // Looks for the cell by address in the collected grid, since both modules have cells with the
  // same texts.
  auto shows = [](TPlanHost& h, const TInfoStringAction* cell) {
    for (const TInfoCell& c : h.InfoCells().Collect())
      if (c.Action.Get() == cell) return true;
    return false;
  };
  EXPECT_TRUE(shows(other, &second->SelectedCountInfo));
  EXPECT_FALSE(shows(other, &Module.SelectedCountInfo));
  EXPECT_FALSE(shows(Host, &second->SelectedCountInfo));

  // A refresh of one host updates and arranges its own buttons only.
  other.Refresh();
  EXPECT_TRUE(otherWindow.Shows(&second->SelectAny));
  EXPECT_FALSE(otherWindow.Shows(&Module.SelectAny));

  // Destroying the module must take its actions, categories, mouse mode and cells off the host,
  // which would otherwise keep pointers to freed objects.
  second.reset();
  EXPECT_EQ(other.ItemsControl(), nullptr);
  EXPECT_TRUE(other.Actions().All().empty());
  EXPECT_TRUE(other.Actions().Categories().empty());
  EXPECT_TRUE(other.MouseModes().empty());
  EXPECT_TRUE(other.InfoCells().All().empty());
  EXPECT_EQ(Host.ItemsControl(), &Module);
  EXPECT_EQ(Module.SelectedCountInfo.GetInfo(), "2");
  // The first module is used once more, to show that the other one's departure left its
  // registrations and its buttons alone.
  Host.Refresh();
  EXPECT_TRUE(Window.Shows(&Module.SelectAny));
}
