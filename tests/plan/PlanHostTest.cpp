// The host protocol driven by scripted events: context modules following the selection, deferred deletion,
// the refresh sequence, the temporary Q/W modes, shortcuts and key routing, and mouse delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plan/InfoStringAction.h"
#include "plan/PlanHost.h"
#include "plan/PlanTestSupport.h"

using namespace ulitsa;
using namespace ulitsa::testing;

namespace {

struct TLifeCount {
  int Created = 0, Deleted = 0;
};

// An editor module whose context is "the first selected item is a curb". Its command empties the selection
// and refreshes at once, so the module is freed while its own handler runs.
class TCurbEditor : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TCurbEditorModule";
  static inline TLifeCount Count;
  static bool IsContextActive(TPlanHost& h) { return FirstSelectedIsKind(h.CurrentSelection(), TagOf(TKind::Bort)); }

  explicit TCurbEditor(TPlanHost& h)
      : TContextDataModule(h), Drop(this, "Бордюр", "Снять выбор"), Mode(this, "Сдвиг бордюра", 11),
        Length(this, "Бордюр", "Длина") {
    ++Count.Created;
    Drop.ShortCut = 'K';
    Drop.OnExecute = [this](TFloatingAction&) {
      Host().CurrentSelection()->Clear();
      Host().RefreshNow();
      RetiredInHandler = Host().FindModule(kClassName) == nullptr;
      DeletedInHandler = Count.Deleted;
      ++Executed;  // the module is still there to count
    };
    Drop.AfterExecute = [this](TFloatingAction&) { ++Executed; };
    h.AddUpdateHandler(this, [this] { ++Updates; });
    h.AddKeyHandler(this, [this](const TKeyEvent& e) { return e.Key == 'J' && ++KeysTaken > 0; });
  }
  ~TCurbEditor() override { ++Count.Deleted; }

  TFloatingAction Drop;
  TMouseEvents Mode{this};
  TInfoStringAction Length;
  int Executed = 0, Updates = 0, KeysTaken = 0, DeletedInHandler = -1;
  bool RetiredInHandler = false;
};

class TSidewalkEditor : public TContextDataModule {
 public:
  static constexpr char kClassName[] = "TSidewalkEditorModule";
  static inline TLifeCount Count;
  static bool IsContextActive(TPlanHost& h) { return SelectionIsOneAreaKind(h.CurrentSelection()); }
  explicit TSidewalkEditor(TPlanHost& h) : TContextDataModule(h), Width(this, "Тротуар", "Ширина") { ++Count.Created; }
  ~TSidewalkEditor() override { ++Count.Deleted; }
  TFloatingAction Width;
};

class ContextModulesTest : public PlanHostFixture {
 protected:
  ContextModulesTest() {
    TCurbEditor::Count = {};
    TSidewalkEditor::Count = {};
  }
  TCurbEditor* CurbEditor() { return static_cast<TCurbEditor*>(Host.FindModule(TCurbEditor::kClassName)); }

  TContextModuleRegistration CurbClass{Host, ContextModuleClassOf<TCurbEditor>()};
  TContextModuleRegistration WalkClass{Host, ContextModuleClassOf<TSidewalkEditor>()};
};

TEST_F(ContextModulesTest, TheSelectionTestsTellOneKindFromMixedKinds) {
  EXPECT_FALSE(SelectionIsOneKind(nullptr));
  EXPECT_FALSE(SelectionIsOneKind(&Selection()));
  SelectOnly(Selection(), {Curb, Curb2});
  EXPECT_TRUE(SelectionIsOneKind(&Selection()));
  EXPECT_FALSE(SelectionIsOneAreaKind(&Selection())) << "a curb is not an area";
  SelectOnly(Selection(), {Curb, Walk});
  EXPECT_FALSE(SelectionIsOneKind(&Selection()));
  SelectOnly(Selection(), {Walk});
  EXPECT_TRUE(SelectionIsOneKind(&Selection()));
  EXPECT_TRUE(SelectionIsOneAreaKind(&Selection()));
  SelectOnly(Selection(), {Walk, Curb});
  EXPECT_FALSE(SelectionIsOneAreaKind(&Selection()));
}

TEST_F(ContextModulesTest, ModulesAreCreatedAndFreedAsTheSelectionChanges) {
  Host.Refresh();
  EXPECT_TRUE(Host.LiveModules().empty());

  Select({Curb});
  TCurbEditor* first = CurbEditor();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ClassName(), "TCurbEditorModule");
  EXPECT_TRUE(Window.Shows(&first->Drop));
  EXPECT_EQ(Host.ContextModuleInstances().size(), 1u);

  // Another curb: the same instance goes on.
  Select({Curb2, Curb});
  EXPECT_EQ(CurbEditor(), first);
  EXPECT_EQ(TCurbEditor::Count.Created, 1);

  // A sidewalk: the curb editor goes with its button, the sidewalk editor comes.
  Select({Walk});
  EXPECT_EQ(CurbEditor(), nullptr);
  EXPECT_EQ(TCurbEditor::Count.Deleted, 1);
  ASSERT_EQ(Host.LiveModules().size(), 1u);
  EXPECT_EQ(Host.LiveModules()[0]->ClassName(), "TSidewalkEditorModule");
  EXPECT_EQ(Window.Arrangement.Buttons.size(), 1u);
  EXPECT_EQ(Host.ContextModuleInstances().size(), 1u);

  // Curb first, then the sidewalk: only the curb editor's context holds (mixed kinds are no one area kind).
  Select({Curb, Walk});
  EXPECT_NE(CurbEditor(), nullptr);
  EXPECT_EQ(Host.FindModule(TSidewalkEditor::kClassName), nullptr);
  EXPECT_EQ(TSidewalkEditor::Count.Deleted, 1);
}

TEST_F(ContextModulesTest, RetiredModuleIsGoneAtOnceButDeletedAfterTheEvent) {
  Select({Curb});
  TCurbEditor* editor = CurbEditor();
  ASSERT_NE(editor, nullptr);
  Host.SetMouseMode(&editor->Mode);
  const int updatesBefore = editor->Updates;

  Host.RunEvent([&] {
    Selection().Clear();
    Host.RefreshNow();
    // Retired: no button, no shortcut, no info cell, no mode, no update handler, but not deleted yet.
    EXPECT_EQ(CurbEditor(), nullptr);
    EXPECT_EQ(TCurbEditor::Count.Deleted, 0);
    EXPECT_FALSE(Window.Shows(&editor->Drop));
    EXPECT_EQ(Host.Actions().FindByShortCut('K', {}, true, true), nullptr);
    for (const TInfoCell& c : Host.InfoCells().Collect()) EXPECT_NE(c.Action.Get(), &editor->Length);
    EXPECT_EQ(Host.ActiveMode(), nullptr);
    EXPECT_EQ(Window.Cursor(), -1);
    Host.RefreshNow();
    EXPECT_EQ(editor->Updates, updatesBefore);
    // The key handler went with the module.
    EXPECT_FALSE(Host.KeyDown(Key('J')));
    EXPECT_EQ(editor->KeysTaken, 0);
  });
  EXPECT_EQ(TCurbEditor::Count.Deleted, 1);
  EXPECT_EQ(Host.RetiredCount(), 0u);
}

TEST_F(ContextModulesTest, ModuleFreedFromItsOwnHandler) {
  Select({Curb});
  ASSERT_NE(CurbEditor(), nullptr);
  // Its shortcut runs the command that frees it; the module reports from inside its handler.
  struct TSeen {
    bool Retired = false;
    int Deleted = -1, Executed = 0;
  } seen;
  CurbEditor()->Drop.AfterExecute = [&, editor = CurbEditor()](TFloatingAction&) {
    seen = {editor->RetiredInHandler, editor->DeletedInHandler, ++editor->Executed};
  };
  EXPECT_TRUE(Host.KeyDown(Key('K')));
  EXPECT_TRUE(seen.Retired);
  EXPECT_EQ(seen.Deleted, 0);
  EXPECT_EQ(seen.Executed, 2);
  EXPECT_EQ(TCurbEditor::Count.Deleted, 1);
  EXPECT_TRUE(Host.LiveModules().empty());
}

TEST_F(ContextModulesTest, RefreshOutsideAnEventAsksTheWindowToDeleteLater) {
  Select({Curb});
  Selection().Clear();
  Host.Refresh();
  EXPECT_EQ(CurbEditor(), nullptr);
  EXPECT_EQ(TCurbEditor::Count.Deleted, 0);
  EXPECT_EQ(Window.FlushRequests, 1);
  Host.FlushDeferred();
  EXPECT_EQ(TCurbEditor::Count.Deleted, 1);
}

// Two hosts in one process over the same street: each keeps its own actions, modes, info cells, module
// classes and modules, and a shortcut or a refresh of one never reaches the other's.
TEST_F(ContextModulesTest, TwoHostsKeepSeparateLists) {
  TRecordingWindow otherWindow;
  TPlanHost other(&otherWindow);
  other.SetHolder(&Holder);
  // The other host knows only the sidewalk editor.
  TContextModuleRegistration walks(other, ContextModuleClassOf<TSidewalkEditor>());
  TFloatingAction mine(Host, "Вид", "mine"), theirs(other, "Вид", "theirs");
  mine.ShortCut = theirs.ShortCut = 'P';
  int mineRuns = 0, theirRuns = 0;
  mine.OnExecute = [&](TFloatingAction&) { ++mineRuns; };
  theirs.OnExecute = [&](TFloatingAction&) { ++theirRuns; };
  TMouseEvents myMode(Host, "мой"), theirMode(other, "их");
  TInfoStringAction myCell(Host, "Вид", "Масштаб"), theirCell(other, "Вид", "Масштаб");

  EXPECT_EQ(Host.Actions().All(), std::vector<TFloatingAction*>{&mine});
  EXPECT_EQ(other.Actions().All(), std::vector<TFloatingAction*>{&theirs});
  EXPECT_EQ(Host.MouseModes(), std::vector<TMouseEvents*>{&myMode});
  EXPECT_EQ(other.MouseModes(), std::vector<TMouseEvents*>{&theirMode});
  EXPECT_EQ(Host.InfoCells().FindInfoAction("Вид", "Масштаб"), &myCell);
  EXPECT_EQ(other.InfoCells().FindInfoAction("Вид", "Масштаб"), &theirCell);
  ASSERT_EQ(other.InfoCells().Collect().size(), 1u);
  EXPECT_EQ(other.InfoCells().Collect()[0].Action.Get(), &theirCell);
  EXPECT_EQ(Host.RegisteredContextModules().size(), 2u);
  ASSERT_EQ(other.RegisteredContextModules().size(), 1u);
  EXPECT_EQ(other.RegisteredContextModules()[0].Name, TSidewalkEditor::kClassName);

  // The same key on each host clicks that host's action only.
  EXPECT_TRUE(other.KeyDown(Key('P')));
  EXPECT_EQ(theirRuns, 1);
  EXPECT_EQ(mineRuns, 0);
  EXPECT_TRUE(Host.KeyDown(Key('P')));
  EXPECT_EQ(mineRuns, 1);
  EXPECT_EQ(theirRuns, 1);

  // A curb selection: only the host that knows the curb editor makes one, and its buttons are not shown on
  // the other's panel.
  Select({Curb});
  other.Refresh();
  ASSERT_NE(CurbEditor(), nullptr);
  EXPECT_EQ(other.FindModule(TCurbEditor::kClassName), nullptr);
  EXPECT_TRUE(other.LiveModules().empty());
  EXPECT_EQ(Host.ContextModuleInstances().size(), 1u);
  EXPECT_TRUE(other.ContextModuleInstances().empty());
  EXPECT_TRUE(Window.Shows(&CurbEditor()->Drop));
  EXPECT_FALSE(otherWindow.Shows(&CurbEditor()->Drop));
  const std::vector<TFloatingAction*> otherActions = other.Actions().All();
  EXPECT_EQ(std::count(otherActions.begin(), otherActions.end(), &CurbEditor()->Drop), 0);
  // The curb editor's shortcut is not the other host's.
  EXPECT_FALSE(other.KeyDown(Key('K')));
  EXPECT_EQ(CurbEditor()->Executed, 0);

  // A sidewalk selection: each host makes its own sidewalk editor, on its own lists.
  Select({Walk});
  other.Refresh();
  TContextDataModule* mineWalk = Host.FindModule(TSidewalkEditor::kClassName);
  TContextDataModule* theirWalk = other.FindModule(TSidewalkEditor::kClassName);
  ASSERT_NE(mineWalk, nullptr);
  ASSERT_NE(theirWalk, nullptr);
  EXPECT_NE(mineWalk, theirWalk);
  EXPECT_EQ(&theirWalk->Host(), &other);
  EXPECT_EQ(other.ContextModuleInstances(), std::vector<TContextDataModule*>{theirWalk});
}

// A host made on another (the video view's on the plan view's) keeps its own actions, modes, cells and active
// mode, and works on the other's street, item control and context modules: a module made for a selection
// taken on either is the same one, and it goes when the selection changes on either.
TEST_F(ContextModulesTest, AHostMadeOnAnotherSharesItsStreetAndModules) {
  TRecordingWindow videoWindow;
  TPlanHost video(&videoWindow, Host);
  EXPECT_EQ(&video.ContextOwner(), &Host);
  EXPECT_EQ(video.Holder(), &Holder);
  EXPECT_EQ(video.CurrentStreet(), Host.CurrentStreet());
  TFloatingAction planOnly(Host, "Вид", "plan"), videoOnly(video, "Вид", "video");
  planOnly.ShortCut = videoOnly.ShortCut = 'P';
  int planRuns = 0, videoRuns = 0;
  planOnly.OnExecute = [&](TFloatingAction&) { ++planRuns; };
  videoOnly.OnExecute = [&](TFloatingAction&) { ++videoRuns; };
  TMouseEvents planMode(Host, "план"), videoMode(video, "видео");
  EXPECT_EQ(video.Actions().All(), std::vector<TFloatingAction*>{&videoOnly});
  EXPECT_EQ(video.MouseModes(), std::vector<TMouseEvents*>{&videoMode});
  EXPECT_TRUE(video.KeyDown(Key('P')));
  EXPECT_EQ(videoRuns, 1);
  EXPECT_EQ(planRuns, 0);

  // Each host has its own active mode.
  Host.SetMouseMode(&planMode);
  video.SetMouseMode(&videoMode);
  EXPECT_EQ(Host.ActiveMode(), &planMode);
  EXPECT_EQ(video.ActiveMode(), &videoMode);

  // The selection made on the plan's street is the video host's; the video host's refresh makes the module,
  // which lives on the plan host and is found from both.
  SelectOnly(Selection(), {Curb});
  video.Refresh();
  EXPECT_EQ(video.CurrentItem(), Curb);
  TContextDataModule* editor = video.FindModule(TCurbEditor::kClassName);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor, Host.FindModule(TCurbEditor::kClassName));
  EXPECT_EQ(&editor->Host(), &Host);
  EXPECT_EQ(video.LiveModules(), Host.LiveModules());
  Host.Refresh();
  EXPECT_EQ(TCurbEditor::Count.Created, 1) << "one module for both views";

  // A selection changed from the video host: the module is retired and deleted once the event is over.
  video.RunEvent([&] {
    video.CurrentSelection()->Clear();
    video.Refresh();
  });
  EXPECT_EQ(Host.FindModule(TCurbEditor::kClassName), nullptr);
  EXPECT_EQ(videoWindow.FlushRequests, 1) << "the owner's retired module is deleted when asked";
  video.FlushDeferred();
  EXPECT_EQ(Host.RetiredCount(), 0u);
  EXPECT_EQ(TCurbEditor::Count.Deleted, 1);

  // A class taken off through the video host is gone from the owner.
  video.UnregisterContextModule(TSidewalkEditor::kClassName);
  ASSERT_EQ(Host.RegisteredContextModules().size(), 1u);
  EXPECT_EQ(Host.RegisteredContextModules()[0].Name, TCurbEditor::kClassName);
}

// A module freed before its host ends leaves nothing of its own in the host's lists: its actions, its mode
// (the active one too), its info cell and the module itself are gone, and the host goes on without them.
TEST_F(ContextModulesTest, AModuleFreedBeforeItsHostLeavesTheListsClean) {
  TFloatingAction keeps(Host, "Вид");
  TMouseEvents keptMode(Host, "вид");
  TInfoStringAction keptCell(Host, "Вид", "Масштаб");
  Select({Curb});
  TCurbEditor* editor = CurbEditor();
  ASSERT_NE(editor, nullptr);
  Host.SetMouseMode(&editor->Mode);
  EXPECT_EQ(Host.Actions().All().size(), 2u);
  EXPECT_EQ(Host.MouseModes().size(), 2u);
  EXPECT_EQ(Host.InfoCells().All().size(), 2u);

  Select({});  // the curb editor is retired and, once the event is over, deleted
  ASSERT_EQ(TCurbEditor::Count.Deleted, 1);
  EXPECT_EQ(Host.RetiredCount(), 0u);
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  EXPECT_EQ(Host.Actions().All(), std::vector<TFloatingAction*>{&keeps});
  EXPECT_EQ(Host.MouseModes(), std::vector<TMouseEvents*>{&keptMode});
  EXPECT_EQ(Host.InfoCells().All(), std::vector<TInfoStringAction*>{&keptCell});
  for (const TFloatingCategory& c : Host.Actions().Categories()) EXPECT_NE(c.Name, "Бордюр");
  EXPECT_EQ(Host.InfoCells().ListCategories(), std::vector<std::string>{"Вид"});
  EXPECT_TRUE(Host.ContextModuleInstances().empty());
  EXPECT_TRUE(Host.LiveModules().empty());
  // The host still works on what is left.
  EXPECT_FALSE(Host.KeyDown(Key('K')));
  Host.Refresh();
  EXPECT_EQ(Host.InfoCells().Collect().size(), 1u);
}

TEST_F(ContextModulesTest, HostDeletesLiveAndRetiredModulesWhenItEnds) {
  {
    TRecordingWindow window;
    TPlanHost host(&window);
    host.SetHolder(&Holder);
    TContextModuleRegistration curbs(host, ContextModuleClassOf<TCurbEditor>());
    TContextModuleRegistration walks(host, ContextModuleClassOf<TSidewalkEditor>());
    Selection().AddItem(Curb);
    host.Refresh();
    Selection().Clear();
    Selection().AddItem(Walk);
    host.Refresh();  // the curb editor waits for the flush, the sidewalk editor lives
    EXPECT_EQ(host.ContextModuleInstances().size(), 2u);
  }
  EXPECT_TRUE(Host.ContextModuleInstances().empty());
  EXPECT_EQ(TCurbEditor::Count.Deleted, 1);
  EXPECT_EQ(TSidewalkEditor::Count.Deleted, 1);
}

// ---- the refresh ----

TEST_F(PlanHostFixture, RefreshRunsItsStepsInOrder) {
  std::vector<std::string> steps;
  TFloatingAction a(Host, "Вид", "a");
  a.OnUpdateState = [&](TFloatingAction&) { steps.push_back("update state"); };
  TMouseEvents m{Host};
  m.OnCheckContext = [&](TMouseEvents&) {
    steps.push_back("context");
    return true;
  };
  Host.SetMouseMode(&m);
  Host.AddUpdateHandler(this, [&] { steps.push_back("handler 1"); });
  Host.AddUpdateHandler(&steps, [&] { steps.push_back("handler 2"); });
  steps.clear();
  Window.Refreshes = 0;
  EXPECT_TRUE(Host.TakeRedrawRequest());
  EXPECT_FALSE(Host.TakeRedrawRequest());

  Host.Refresh();
  EXPECT_EQ(steps, (std::vector<std::string>{"context", "update state", "handler 1", "handler 2"}));
  EXPECT_TRUE(Window.Shows(&a));
  EXPECT_EQ(Window.Refreshes, 1);
  EXPECT_TRUE(Host.TakeRedrawRequest());

  // Removed by its owner token.
  steps.clear();
  Host.RemoveUpdateHandlers(this);
  Host.Refresh();
  EXPECT_EQ(steps, (std::vector<std::string>{"context", "update state", "handler 2"}));

  // Nothing once the window is being destroyed.
  Host.SetDestroying();
  Host.Refresh();
  EXPECT_EQ(Window.Refreshes, 2);
}

TEST_F(PlanHostFixture, RefreshIsCoalescedAndNeverReentered) {
  int depth = 0, deepest = 0, requests = 0;
  Host.AddUpdateHandler(this, [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    // A handler that asks again once: one more pass after this one, not a refresh inside it.
    if (requests++ == 0) Host.Refresh();
    if (requests == 2) Host.RefreshNow();
    --depth;
  });
  Host.RunEvent([&] {
    for (int i = 0; i < 5; ++i) Host.Refresh();
    EXPECT_EQ(Window.Refreshes, 0);  // nothing until the event returns
  });
  EXPECT_EQ(Window.Refreshes, 3);
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(Host.RefreshPending());
}

TEST_F(PlanHostFixture, RefreshThatAlwaysAsksAgainStops) {
  Host.AddUpdateHandler(this, [&] { Host.Refresh(); });
  Host.Refresh();
  EXPECT_EQ(Window.Refreshes, TPlanHost::kMaxRefreshPasses);
  EXPECT_FALSE(Host.Refreshing());
  EXPECT_FALSE(Host.RefreshPending());
}

TEST_F(PlanHostFixture, EventThatThrowsStillRefreshesAndPassesTheErrorOn) {
  EXPECT_THROW(Host.RunEvent([&] {
    Host.Refresh();
    throw EUlitsaError("Нет открытого видеофайла");
  }),
               EUlitsaError);
  EXPECT_EQ(Window.Refreshes, 1);
  EXPECT_FALSE(Host.InEvent());
  Host.RunEvent([&] { Host.Refresh(); });
  EXPECT_EQ(Window.Refreshes, 2);
}

TEST_F(PlanHostFixture, FirstRefreshMakesTheFirstStreet) {
  TStreetsHolderModule holder(Ui);
  TPlanHost host(&Window);
  host.SetHolder(&holder);
  EXPECT_EQ(holder.Count(), 0);
  host.Refresh();
  EXPECT_EQ(holder.FileNames(), std::vector<std::string>{"Street.pdr"});
  EXPECT_EQ(host.CurrentItem(), nullptr);
}

// ---- mouse modes ----

TEST_F(PlanHostFixture, SetMouseModeSetsTheCursorAndSendsAMoveAtThePointer) {
  TMouseEvents plain(Host), hand(Host, "Сдвиг плана", 10);
  std::vector<std::string> seen;
  hand.BeforeSendEvents = [&](TMouseEvents&) { seen.push_back("before"); };
  hand.OnMouseMove = [&](TMouseEvents&, const TPlanMouseEvent& e) {
    seen.push_back("move " + std::to_string(static_cast<int>(e.X)) + "," + std::to_string(static_cast<int>(e.Y)));
  };

  Host.SetMouseMode(&hand);
  EXPECT_EQ(Window.Cursor(), 10);
  EXPECT_EQ(seen, std::vector<std::string>{"before"});  // the pointer was never over the box
  Host.SetMouseMode(&plain);
  EXPECT_EQ(Window.Cursor(), -1);

  Host.MouseMove(Mouse(120, 80));
  Host.SetMouseMode(&hand);
  EXPECT_EQ(seen.back(), "move 120,80");
  Host.MouseLeave();
  seen.clear();
  Host.SetMouseMode(&hand);
  EXPECT_EQ(seen, std::vector<std::string>{"before"});
  EXPECT_EQ(Host.ActiveMode(), &hand);
}

TEST_F(PlanHostFixture, ModeWhoseContextFailsIsTakenOffAtTheNextRefresh) {
  bool context = true;
  TMouseEvents m(Host, "Сдвиг точек", 11);
  m.OnCheckContext = [&](TMouseEvents&) { return context; };
  Host.SetMouseMode(&m);
  Host.Refresh();
  EXPECT_EQ(Host.ActiveMode(), &m);
  context = false;
  Host.Refresh();
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  EXPECT_EQ(Window.Cursor(), -1);
}

TEST_F(PlanHostFixture, DestroyedModeIsNoLongerActive) {
  auto m = std::make_unique<TMouseEvents>(Host, "", 12);
  Host.SetMouseMode(m.get());
  m.reset();
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  Host.MouseDown(Mouse(1, 1));  // nothing to deliver to
  Host.Refresh();
  EXPECT_EQ(Window.Cursor(), -1);
}

TEST_F(PlanHostFixture, MouseEventsReachTheActiveModeWithPlanPoints) {
  TMouseEvents m{Host};
  std::vector<std::string> got;
  TXYZ plan;
  m.OnMouseDown = [&](TMouseEvents&, const TPlanMouseEvent& e) {
    got.push_back("down");
    plan = e.Plan;
  };
  m.OnMouseMove = [&](TMouseEvents&, const TPlanMouseEvent&) { got.push_back("move"); };
  m.OnMouseUp = [&](TMouseEvents&, const TPlanMouseEvent&) { got.push_back("up"); };

  Host.MouseDown(Mouse(400, 300));  // no mode: nothing
  Host.SetMouseMode(&m);
  got.clear();
  Host.MouseDown(Mouse(400, 300, TMouseButton::Left, Held(TMouseButton::Left)));
  // The centre of the box is the view centre; 100 pixels right are 25 m east.
  EXPECT_NEAR(plan.X, 1000, 0.5);
  EXPECT_NEAR(plan.Y, 2000, 0.5);
  Host.MouseDown(Mouse(500, 300));
  EXPECT_NEAR(plan.X, 1025, 0.5);
  Host.MouseMove(Mouse(510, 300));
  Host.MouseUp(Mouse(510, 300));
  EXPECT_EQ(got, (std::vector<std::string>{"down", "down", "move", "up"}));
}

TEST_F(PlanHostFixture, MouseUpWithoutItsDownIsNotDelivered) {
  TMouseEvents a(Host), b(Host);
  std::vector<std::string> ups;
  a.OnMouseUp = [&](TMouseEvents&, const TPlanMouseEvent& e) { ups.push_back("a" + std::to_string(int(e.Button))); };
  b.OnMouseUp = [&](TMouseEvents&, const TPlanMouseEvent& e) { ups.push_back("b" + std::to_string(int(e.Button))); };
  const auto L = TMouseButton::Left, R = TMouseButton::Right;

  Host.SetMouseMode(&a);
  Host.MouseUp(Mouse(5, 5, L));  // never pressed
  Host.MouseDown(Mouse(5, 5, L, Held(L)));
  Host.MouseUp(Mouse(5, 5, R));  // another button
  Host.MouseUp(Mouse(5, 5, L));
  Host.MouseUp(Mouse(5, 5, L));  // released already
  EXPECT_EQ(ups, std::vector<std::string>{"a0"});

  // Pressed in a, released in b: b saw no press.
  Host.MouseDown(Mouse(5, 5, L, Held(L)));
  Host.SetMouseMode(&b);
  Host.MouseUp(Mouse(5, 5, L));
  // Back to a: the press it saw before it was switched away is forgotten.
  Host.SetMouseMode(&a);
  Host.MouseUp(Mouse(5, 5, L));
  EXPECT_EQ(ups, std::vector<std::string>{"a0"});

  // Two buttons, each its own.
  Host.MouseDown(Mouse(5, 5, L, Held(L)));
  Host.MouseDown(Mouse(5, 5, R, {.Left = true, .Right = true}));
  Host.MouseUp(Mouse(5, 5, R, Held(L)));
  Host.MouseUp(Mouse(5, 5, L));
  EXPECT_EQ(ups, (std::vector<std::string>{"a0", "a1", "a0"}));
}

// ---- temporary modes ----

class TemporaryModeTest : public PlanHostFixture {
 protected:
  TemporaryModeTest() {
    Host.SetTemporaryModes(&Shift, &Rotate);
    Edit.OnCheckContext = [this](TMouseEvents&) { return EditContext; };
    Host.SetMouseMode(&Edit);
  }
  TMouseEvents Shift{Host, "Сдвиг плана", 10}, Rotate{Host, "Вращение", 33}, Edit{Host, "Сдвиг точек", 11};
  bool EditContext = true;
};

TEST_F(TemporaryModeTest, HoldingQThenReleasingRestoresTheMode) {
  EXPECT_TRUE(Host.KeyDown(Key('Q')));
  EXPECT_EQ(Host.ActiveMode(), &Shift);
  EXPECT_EQ(Window.Cursor(), 10);
  // Key repeat of the held key changes nothing (a second switch would save the shift mode itself).
  EXPECT_TRUE(Host.KeyDown(Key('Q', {}, true)));
  EXPECT_TRUE(Host.KeyDown(Key('Q')));
  EXPECT_FALSE(Host.KeyUp(Key('Q', {}, true)));  // a repeat's release is not the release
  EXPECT_EQ(Host.ActiveMode(), &Shift);
  EXPECT_TRUE(Host.KeyUp(Key('Q')));
  EXPECT_EQ(Host.ActiveMode(), &Edit);
  EXPECT_EQ(Window.Cursor(), 11);
  EXPECT_FALSE(Host.TempModeOn());

  EXPECT_TRUE(Host.KeyDown(Key('W')));
  EXPECT_EQ(Host.ActiveMode(), &Rotate);
  EXPECT_TRUE(Host.KeyUp(Key('W')));
  EXPECT_EQ(Host.ActiveMode(), &Edit);
  EXPECT_FALSE(Host.KeyUp(Key('W')));  // no temporary mode on
}

TEST_F(TemporaryModeTest, RestoredModeHasItsContextCheckedAgain) {
  Host.KeyDown(Key('Q'));
  EditContext = false;
  Host.KeyUp(Key('Q'));
  EXPECT_EQ(Host.ActiveMode(), nullptr);
  EXPECT_EQ(Window.Cursor(), -1);
}

TEST_F(TemporaryModeTest, SavedModeIsHeldWeakly) {
  auto gone = std::make_unique<TMouseEvents>(Host, "", 12);
  Host.SetMouseMode(gone.get());
  Host.KeyDown(Key('W'));
  gone.reset();
  Host.KeyUp(Key('W'));
  EXPECT_EQ(Host.ActiveMode(), nullptr);
}

TEST_F(TemporaryModeTest, LosingTheFocusEndsTheTemporaryMode) {
  Host.KeyDown(Key('Q'));
  Host.FocusLost();
  EXPECT_EQ(Host.ActiveMode(), &Edit);
  EXPECT_FALSE(Host.TempModeOn());
  // The key-up that comes later finds nothing to restore.
  EXPECT_FALSE(Host.KeyUp(Key('Q')));
  // A repeat arriving after the focus came back does not switch again.
  EXPECT_TRUE(Host.KeyDown(Key('Q', {}, true)));
  EXPECT_EQ(Host.ActiveMode(), &Edit);
}

TEST_F(TemporaryModeTest, RussianLayoutSwitchesByKeyPosition) {
  EXPECT_TRUE(Host.KeyDown(RussianKey(kScanQ, "й")));
  EXPECT_EQ(Host.ActiveMode(), &Shift);
  EXPECT_TRUE(Host.KeyUp(RussianKey(kScanQ, "й")));
  EXPECT_EQ(Host.ActiveMode(), &Edit);
  // Without a scan code the Cyrillic letter tells the position.
  EXPECT_TRUE(Host.KeyDown(RussianKey(0, "Ц")));
  EXPECT_EQ(Host.ActiveMode(), &Rotate);
}

TEST_F(TemporaryModeTest, CtrlQIsNotTheTemporaryMode) {
  TFloatingAction quit(Host, "Файл", "q");
  quit.ShortCut = 'Q' | scCtrl;
  int clicks = 0;
  quit.OnExecute = [&](TFloatingAction&) { ++clicks; };
  EXPECT_TRUE(Host.KeyDown(Key('Q', {.Ctrl = true})));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Host.ActiveMode(), &Edit);
}

// ---- keys ----

TEST_F(PlanHostFixture, DuplicateShortcutsResolveToTheFirstEnabledAction) {
  struct TCase {
    const char* Name;
    bool FirstEnabled, FirstVisible, FirstDisabledByItsHook, SecondEnabled;
    int Expected;  // 1, 2, or 0 for none
  };
  const TCase cases[] = {
      {"both enabled: the first in creation order", true, true, false, true, 1},
      {"the first disabled: the enabled one", false, true, false, true, 2},
      {"the first hidden: visibility is not required", true, false, false, true, 1},
      {"the first disabled by a hook that has not run yet", true, true, true, true, 2},
      {"neither enabled", false, true, false, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int clicked = 0;
    TFloatingAction first(Host, "Точки", "first"), second(Host, "Объекты", "second");
    first.ShortCut = second.ShortCut = vk::Clear;
    first.Enabled = c.FirstEnabled;
    first.Visible = c.FirstVisible;
    if (c.FirstDisabledByItsHook) first.OnUpdateState = [](TFloatingAction& a) { a.Enabled = false; };
    second.Enabled = c.SecondEnabled;
    first.OnExecute = [&](TFloatingAction&) { clicked = 1; };
    second.OnExecute = [&](TFloatingAction&) { clicked = 2; };
    EXPECT_EQ(Host.KeyDown(Key(vk::Clear)), c.Expected != 0);
    EXPECT_EQ(clicked, c.Expected);
  }
}

TEST_F(PlanHostFixture, ShortcutClicksTheButtonOfAToggle) {
  TFloatingAction all(Host, "Управление видом", "Включить прорисовку всех улиц");
  all.Toggle = true;
  all.ShortCut = vk::F(9);
  Host.KeyDown(Key(vk::F(9)));
  EXPECT_TRUE(all.IsPressed());
  Host.KeyDown(Key(vk::F(9)));
  EXPECT_FALSE(all.IsPressed());
  // Modifiers make another shortcut.
  Host.KeyDown(Key(vk::F(9), {.Shift = true}));
  EXPECT_FALSE(all.IsPressed());
}

TEST_F(PlanHostFixture, RussianLayoutShortcutMatchesByPosition) {
  TFloatingAction polygons(Host, "Управление объектами", "Выбор площадных объектов. ");
  polygons.ShortCut = 'S';
  TFloatingAction copy(Host, "Управление объектами", "Копировать выбранное. ");
  copy.ShortCut = 'C' | scCtrl;
  std::vector<std::string> run;
  polygons.OnExecute = [&](TFloatingAction&) { run.push_back("S"); };
  copy.OnExecute = [&](TFloatingAction&) { run.push_back("Ctrl+C"); };

  EXPECT_TRUE(Host.KeyDown(RussianKey(kScanS, "ы")));
  TKeyEvent ctrlEs = RussianKey(0, "с");  // Cyrillic "es" where C is, no scan code
  ctrlEs.Shift.Ctrl = true;
  EXPECT_TRUE(Host.KeyDown(ctrlEs));
  // A Latin letter is matched as typed, not by where it sits (another Latin layout).
  TKeyEvent typedC = Key('C', {.Ctrl = true});
  typedC.NativeScanCode = kScanS;
  EXPECT_TRUE(Host.KeyDown(typedC));
  EXPECT_EQ(run, (std::vector<std::string>{"S", "Ctrl+C", "Ctrl+C"}));
}

TEST_F(PlanHostFixture, KeyIsConsumedByTheFirstHandlerThatTakesIt) {
  std::vector<std::string> seen;
  TFloatingAction del(Host, "Управление объектами", "Удалить выбранное. ");
  del.ShortCut = vk::Delete;
  del.OnExecute = [&](TFloatingAction&) { seen.push_back("action"); };
  Host.AddKeyHandler(&seen, [&](const TKeyEvent& e) {
    seen.push_back("first " + std::to_string(e.Key));
    return e.Key == vk::Escape;
  });
  Host.AddKeyHandler(this, [&](const TKeyEvent& e) {
    seen.push_back("second " + std::to_string(e.Key));
    return true;
  });

  EXPECT_TRUE(Host.KeyDown(Key(vk::Delete)));
  EXPECT_TRUE(Host.KeyDown(Key(vk::Escape)));
  EXPECT_TRUE(Host.KeyDown(Key(vk::Space)));
  Host.RemoveKeyHandlers(this);
  EXPECT_FALSE(Host.KeyDown(Key(vk::Space)));
  // Handlers see the key by position too.
  Host.KeyDown(RussianKey(kScanS, "ы"));
  EXPECT_EQ(seen, (std::vector<std::string>{"action", "first 27", "first 32", "second 32", "first 32", "first 83"}));
}

TEST_F(PlanHostFixture, TheActiveModeSeesItsKeysBeforeTheShortcutsAndTheHandlers) {
  std::vector<std::string> seen;
  TFloatingAction clear(Host, "Управление объектами", "Снять выбор");
  clear.ShortCut = vk::Escape;
  clear.OnExecute = [&](TFloatingAction&) { seen.push_back("action"); };
  Host.AddKeyHandler(this, [&](const TKeyEvent& e) {
    seen.push_back("handler " + std::to_string(e.Key));
    return true;
  });
  TMouseEvents before(Host, "прежний"), picking(Host, "выбор оси");
  picking.OnKeyDown = [&](TMouseEvents&, const TKeyEvent& e) {
    seen.push_back("mode " + std::to_string(e.Key));
    if (e.Key != vk::Escape) return false;
    Host.SetMouseMode(&before);
    return true;
  };
  Host.SetMouseMode(&picking);
  EXPECT_TRUE(Host.KeyDown(Key(vk::Escape)));
  EXPECT_EQ(Host.ActiveMode(), &before);
  // Another key the mode leaves goes on as before; a letter reaches the mode by its position.
  Host.SetMouseMode(&picking);
  EXPECT_TRUE(Host.KeyDown(RussianKey(kScanS, "ы")));
  // Not the active mode: its handler is not asked.
  Host.SetMouseMode(&before);
  EXPECT_TRUE(Host.KeyDown(Key(vk::Escape)));
  EXPECT_EQ(seen, (std::vector<std::string>{"mode 27", "mode 83", "handler 83", "action"}));
  Host.RemoveKeyHandlers(this);
}

TEST_F(PlanHostFixture, HandlerRemovedDuringAWalkIsNotCalled) {
  std::vector<int> calls;
  int owner1 = 0, owner2 = 0;
  Host.AddUpdateHandler(&owner1, [&] {
    calls.push_back(1);
    Host.RemoveUpdateHandlers(&owner2);
    Host.RemoveUpdateHandlers(&owner1);
    Host.AddUpdateHandler(&owner1, [&] { calls.push_back(3); });
  });
  Host.AddUpdateHandler(&owner2, [&] { calls.push_back(2); });
  Host.Refresh();
  Host.Refresh();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(PlanHostFixture, ArrowKeysMoveThePointerWhileAButtonIsHeld) {
  TFloatingAction left(Host, "Управление видом", "Сдвиг вида");
  left.ShortCut = vk::Left;
  int shifts = 0;
  left.OnExecute = [&](TFloatingAction&) { ++shifts; };

  EXPECT_TRUE(Host.KeyDown(Key(vk::Left, Held(TMouseButton::Right))));
  Host.MouseDown(Mouse(10, 10, TMouseButton::Left, Held(TMouseButton::Left)));
  EXPECT_TRUE(Host.KeyDown(Key(vk::Down)));
  EXPECT_EQ(Window.PointerMoves, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 1}}));
  EXPECT_EQ(shifts, 0);
  Host.MouseUp(Mouse(10, 10, TMouseButton::Left));
  EXPECT_TRUE(Host.KeyDown(Key(vk::Left)));
  EXPECT_EQ(shifts, 1);
}

TEST_F(PlanHostFixture, DrawProcsRunInOrderAndLeaveWithTheirOwner) {
  std::vector<int> calls;
  int a = 0, b = 0;
  Host.AddDrawProc(&a, [&](const TDxDrawParams& p) { calls.push_back(static_cast<int>(p.ViewRadius)); });
  Host.AddDrawProc(&b, [&](const TDxDrawParams&) { calls.push_back(-1); });
  TDxDrawParams params;
  params.ViewRadius = 7;
  Host.CallDrawProcs(params);
  Host.RemoveHandlers(&a);
  Host.CallDrawProcs(params);
  EXPECT_EQ(calls, (std::vector<int>{7, -1, -1}));
}

}  // namespace
