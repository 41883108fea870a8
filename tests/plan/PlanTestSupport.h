#pragma once
// A host without a display: a window that records what the host asks of it, a street holder with a street to
// select in, and small builders of input events.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "plan/PlanHost.h"
#include "render/RecordingRenderer.h"
#include "session/Settings.h"
#include "session/StreetsHolder.h"

namespace ulitsa::testing {

// The set holds these items and no others, in this order.
inline void SelectOnly(TConnectedItems& set, std::initializer_list<TAbstractItem*> items) {
  set.Clear();
  for (TAbstractItem* it : items) set.AddItem(it);
}

// Records the host's requests; the renderer shows the plan around (1000, 2000) at 0.25 m per pixel.
class TRecordingWindow : public IPlanWindow {
 public:
  TRecordingWindow() : Render(800, 600) {
    Render.View.Scale(false, 0.01, 0.01, 0.01);
    Render.View.Translate(false, -1000, -2000, 0);
    Render.View.Scale(true, 1, 800.0 / 600.0, 1);
  }
  TdxRenderer* Renderer() override { return &Render; }
  void SetDrawBoxCursor(int cursor) override { Cursors.push_back(cursor); }
  void MovePointerBy(int dx, int dy) override { PointerMoves.push_back({dx, dy}); }
  void ArrangeButtons(const TButtonArrangement& a) override { Arrangement = a; }
  void AfterRefresh() override { ++Refreshes; }
  void PostDeferredFlush() override { ++FlushRequests; }

  int Cursor() const { return Cursors.empty() ? -1 : Cursors.back(); }
  bool Shows(const TFloatingAction* a) const {
    for (const TButtonPlace& p : Arrangement.Buttons)
      if (p.Action == a) return true;
    return false;
  }

  TRecordingRenderer Render;
  std::vector<int> Cursors;
  std::vector<std::pair<int, int>> PointerMoves;
  TButtonArrangement Arrangement;
  int Refreshes = 0;
  int FlushRequests = 0;
};

class TSilentHolderUi : public IHolderUi {
 public:
  void ShowMessage(const std::string&) override {}
  THolderAnswer AskYesNoCancel(const std::string&) override { return THolderAnswer::No; }
  std::optional<std::string> AskSaveFileName(const std::string&) override { return std::nullopt; }
  std::vector<std::string> AskOpenFileNames(const std::string&) override { return {}; }
};

inline TPlanMouseEvent Mouse(double x, double y, TMouseButton b = TMouseButton::Left, TShiftState s = {}) {
  TPlanMouseEvent e;
  e.X = x;
  e.Y = y;
  e.Button = b;
  e.Shift = s;
  return e;
}
inline TShiftState Held(TMouseButton b) {
  TShiftState s;
  s.SetHeld(b, true);
  return s;
}

inline TKeyEvent Key(TKeyCode key, TShiftState s = {}, bool repeat = false) {
  TKeyEvent e;
  e.Key = key;
  e.Shift = s;
  e.AutoRepeat = repeat;
  if (key >= 'A' && key <= 'Z') e.Text = std::string(1, static_cast<char>(key - 'A' + 'a'));
  return e;
}
// A letter typed under the Russian layout: no key code of ours, its position and its Cyrillic text.
inline TKeyEvent RussianKey(uint32_t scanCode, const std::string& text, bool repeat = false) {
  TKeyEvent e;
  e.NativeScanCode = scanCode;
  e.Text = text;
  e.AutoRepeat = repeat;
  return e;
}
inline constexpr uint32_t kScanQ = 24, kScanW = 25, kScanS = 39;

// A host over a holder whose current street has a curb, a second curb and a sidewalk to select.
class PlanHostFixture : public ::testing::Test {
 protected:
  static constexpr int kSidewalk = TagOf(TKind::Trotuar), kCurb = TagOf(TKind::Bort);

  PlanHostFixture() : Holder(Ui), Host(&Window) {
    Host.SetHolder(&Holder);
    TStreetStructure& s = Holder.CurrentStreet();
    Curb = Make(s, kCurb, {{0, 0, 0}, {10, 0, 0}});
    Curb2 = Make(s, kCurb, {{0, 5, 0}, {10, 5, 0}});
    Walk = Make(s, kSidewalk, {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}});
  }

  static TAbstractItem* Make(TStreetStructure& s, int tag, std::initializer_list<TXYZ> pts) {
    TAbstractItem* it = s.ItemList(tag).AddNew();
    for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
    return it;
  }
  TConnectedItems& Selection() { return Holder.CurrentStreet().Selection; }
  // Replaces the selection and refreshes, as a selection command does.
  void Select(std::initializer_list<TAbstractItem*> items) {
    Host.RunEvent([&] {
      SelectOnly(Selection(), items);
      Host.Refresh();
    });
  }

  TScopedSettingsStore Settings;
  TSilentHolderUi Ui;
  TStreetsHolderModule Holder;
  TRecordingWindow Window;
  TPlanHost Host;
  TAbstractItem* Curb = nullptr;
  TAbstractItem* Curb2 = nullptr;
  TAbstractItem* Walk = nullptr;
};

}  // namespace ulitsa::testing
