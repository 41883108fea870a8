// The overlays a plan frame draws through the kind lists' index of overlays (TItemList::DrawOverlays) are
// exactly those of visiting every item (DrawOverlaysOfAll), in the same order, and follow the items as they
// are moved, deleted and put back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "demo/DemoStreet.h"
#include "items/DesignItems.h"
#include "items/LabelItems.h"
#include "model/StreetStructure.h"
#include "model/Undo.h"
#include "render/PlanView.h"
#include "render/RecordingRenderer.h"
#include "support/ItemRecords.h"

namespace ulitsa {
namespace {

using testing::MakeItem;

struct TView {
  TXYZ Center;
  double MetresPerPixel = 0.1;
  int Mode = DrawClassOrdinary;
};

// The overlays of every kind drawn in the view, through the index or by the full walk.
std::vector<TRecordedDraw> Overlays(TStreetStructure& s, const TView& v, bool index) {
  TRecordingRenderer r(400, 300);
  SetupPlanView(r, PixelSizeView(v.Center, v.MetresPerPixel, 400));
  const TDxDrawParams params{&r, v.Center, r.PlanViewRadius()};
  r.BeginDraw();
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& l = s.ItemList(tag);
    if (l.Dirty) l.RebuildChanged();
    if (index)
      l.DrawOverlays(params, v.Mode);
    else
      l.DrawOverlaysOfAll(params, v.Mode);
  }
  r.EndDraw();
  return r.Draws;
}

void ExpectSameDraws(const std::vector<TRecordedDraw>& got, const std::vector<TRecordedDraw>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const TRecordedDraw &a = got[i], &b = want[i];
    EXPECT_EQ(a.Kind, b.Kind);
    ASSERT_EQ(a.Vertices.size(), b.Vertices.size());
    EXPECT_EQ(0, std::memcmp(a.Vertices.data(), b.Vertices.data(), a.Vertices.size() * sizeof(TDxVertex)));
    EXPECT_EQ(a.State.Transform, b.State.Transform);
    EXPECT_EQ(a.State.Texture, b.State.Texture);
  }
}

// Views around the street's overlay items (every kind that has some), from close up to a few hundred
// metres, in both drawing classes, and one away from the street.
std::vector<TView> ViewsAroundOverlays(TStreetStructure& s) {
  std::vector<TView> views;
  for (int tag = 0; tag < kKindCount; ++tag) {
    const TItemList& l = s.ItemList(tag);
    if (!KindByTag(tag).DrawsOverlay || l.Empty()) continue;
    for (int k : {0, l.Count() / 2, l.Count() - 1}) {
      const TAbstractItem* it = l.Items(k);
      if (it->Points.Empty()) continue;
      const TXYZ p = it->Points.GetPoint(it->Points.Count() - 1);
      for (double mpp : {0.02, 0.25, 1.0})
        for (int mode : {int{DrawClassOrdinary}, int{DrawClassOrdinary | DrawClassTechnical}})
          views.push_back({{p.X + 7, p.Y - 3, 0}, mpp, mode});
    }
  }
  const TPointStructure::TBounds b = s.PointStore.GetBounds();
  views.push_back({{b.MaxX + 5000, b.MaxY + 5000, 0}, 0.5, DrawClassOrdinary});
  return views;
}

void ExpectIndexDrawsAsTheFullWalk(TStreetStructure& s, const std::string& when) {
  SCOPED_TRACE(when);
  bool drew = false;
  for (const TView& v : ViewsAroundOverlays(s)) {
    SCOPED_TRACE(::testing::Message() << v.Center.X << "," << v.Center.Y << " at " << v.MetresPerPixel << " m/px, mode "
                                      << v.Mode);
    const std::vector<TRecordedDraw> want = Overlays(s, v, false);
    ExpectSameDraws(Overlays(s, v, true), want);
    drew = drew || !want.empty();
  }
  EXPECT_TRUE(drew) << "the views show overlays";
}

TEST(OverlayIndex, ZoomedViewsOfTheDemoStreetDrawWhatVisitingEveryItemDraws) {
  TStreetStructure s;
  MakeDemoStreet(s, 20000);
  ExpectIndexDrawsAsTheFullWalk(s, "as made");

  // Edits after the index is made: every overlay item moved by 30 m (a shared point moves its other
  // owners too), one of each kind deleted from the middle of its list and put back by undo (its place in
  // the list, and so in the drawing order, comes back), a label's text made longer.
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& l = s.ItemList(tag);
    if (!KindByTag(tag).DrawsOverlay || l.Empty()) continue;
    for (int k = 0; k < l.Count(); k += 3) {
      TAbstractItem* it = l.Items(k);
      for (int i = 0; i < it->Points.Count(); ++i) {
        const TXYZ p = it->Points.GetPoint(i);
        it->Points.SetPoint(i, {p.X + 30, p.Y, p.Z});
      }
    }
  }
  ExpectIndexDrawsAsTheFullWalk(s, "moved");
  for (int tag = 0; tag < kKindCount; ++tag) {
    TItemList& l = s.ItemList(tag);
    if (!KindByTag(tag).DrawsOverlay || l.Count() < 3) continue;
    {
      TUndoStep step(s, "delete");
      l.Delete(l.Items(l.Count() / 2));
    }
    ExpectIndexDrawsAsTheFullWalk(s, std::string("deleted ") + KindByTag(tag).Name);
    ASSERT_TRUE(s.History().Undo());
  }
  ExpectIndexDrawsAsTheFullWalk(s, "put back");
  TItemList& labels = s.ItemList(TTextLabelItem::kTag);
  ASSERT_FALSE(labels.Empty());
  auto* label = static_cast<TTextLabelItem*>(labels.Items(0));
  NoteItemChange(label);
  label->Text = std::string(200, 'W');
  label->Points.MarkChanged(true);
  ExpectIndexDrawsAsTheFullWalk(s, "a long label");
}

TEST(OverlayIndex, AnOverlayMovedIntoTheViewIsDrawnAndOneMovedOutIsNot) {
  TStreetStructure s;
  const TXYZ here{452000, 6163000, 0}, far{here.X + 3000, here.Y, 0};
  auto* a = MakeItem<TRulerItem>(s, {here});
  auto* b = MakeItem<TRulerItem>(s, {far});
  // The crosses the technical overlays draw, by the cross's centre.
  const auto drawnAt = [&](const TXYZ& p) {
    const TView v{here, 0.1, DrawClassOrdinary | DrawClassTechnical};
    for (const TRecordedDraw& d : Overlays(s, v, true))
      for (size_t i = 0; i + 1 < d.VertexCount; i += 2) {
        const TXYZ q0 = d.WorldPoint(i), q1 = d.WorldPoint(i + 1);
        if (std::abs((q0.X + q1.X) / 2 - p.X) < 1e-3 && std::abs((q0.Y + q1.Y) / 2 - p.Y) < 1e-3) return true;
      }
    return false;
  };
  EXPECT_TRUE(drawnAt(here));
  EXPECT_FALSE(drawnAt(far));
  const TXYZ near{here.X + 4, here.Y + 2, 0};
  b->Points.SetPoint(0, near);
  a->Points.SetPoint(0, far);
  EXPECT_TRUE(drawnAt(near)) << "moved into the view";
  EXPECT_FALSE(drawnAt(here)) << "moved out of it";
  // A point added far away does not take the item out of the view; the one in view taken out does.
  b->Points.InsertNewPoint(1, far);
  EXPECT_TRUE(drawnAt(near));
  b->Points.DeletePoint(0);
  EXPECT_FALSE(drawnAt(near));
}

}  // namespace
}  // namespace ulitsa
