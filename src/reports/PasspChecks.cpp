#include "reports/PasspChecks.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>

#include "base/Text.h"
#include "items/DesignItems.h"
#include "model/StreetStructure.h"

namespace ulitsa {

const std::vector<TPasspCheckDef>& PasspCheckDefs() {
  static const std::vector<TPasspCheckDef> defs = {
      {TPasspCheck::Connections, "Нетипичные присоединения точек", "Нетипичные присоединения точек", "connections"},
      {TPasspCheck::NearContour, "Неприсоединенные точки близко к контуру", "Неприсоединенные точки близко к контуру",
       "near-contour"},
      {TPasspCheck::CurbSplit, "Разбивка борта", "Борт, требующий разбивки", "curb-split"},
      {TPasspCheck::CurbUnjoined, "Неприсоединенный борт", "Проверка присоединения борта", "curb-unjoined"},
      {TPasspCheck::DuplicateLines, "Дубликаты линий", "Проверка дубликатов линий", "duplicates"},
  };
  return defs;
}

const TPasspCheckDef* FindPasspCheck(const std::string& key) {
  for (const TPasspCheckDef& d : PasspCheckDefs())
    if (d.Key == key) return &d;
  return nullptr;
}

namespace {

TAbstractItem* ItemOf(const TPointList* contour) {
  return contour ? dynamic_cast<TAbstractItem*>(contour->Item()) : nullptr;
}

TTagSet Tags(std::initializer_list<TKind> kinds) { return TTagSet::Of(kinds); }

TTagSet Common(const TTagSet& a, const TTagSet& b) {
  TTagSet out;
  for (int t = 0; t < kKindCount; ++t)
    if (a.Has(t) && b.Has(t)) out.Include(t);
  return out;
}

// The tags of the contours sharing edge i.
TTagSet SharedEdgeTags(const TAbstractItem& it, int i) {
  TTagSet out;
  for (const TPointList::TEdgeDef& e : it.Points.SharedEdges(i))
    if (const TAbstractItem* other = ItemOf(e.Other)) out.Include(other->KindTag());
  return out;
}

struct TCheckRun {
  TStreetStructure& Street;
  int Limit;
  TReportList Report;
  // Past the row that exceeds the limit.
  bool Over() const { return Report.RowCount() > Limit; }
  void Row(const std::string& text, TAbstractItem* item, int vertex) {
    if (vertex >= 0) item->Points.SelectedIndex = vertex;
    Report.AddRow({text}, item);
  }
};

void Connections(TCheckRun& run) {
  TStreetStructure& s = run.Street;
  // Manholes and grates sharing a point with another kind.
  for (TKind kind : {TKind::Kolod, TKind::Reshet}) {
    for (TAbstractItem* it : s.ItemList(kind).All()) {
      if (run.Over()) break;
      for (int i = 0; i < it->Points.Count(); ++i) {
        TTagSet owners = TPointStructure::OwnerTags(*it->Points.Record(i));
        TTagSet others = owners;
        others.Exclude(it->KindTag());
        if (others.Empty()) continue;
        run.Row(it->KindName() + "&" + TagSetToText(owners), it, i);
        break;
      }
    }
  }
  // Design blocks standing on a surface, a curb, a stop or an axis.
  const TTagSet surfaces =
      Tags({TKind::RoadWay, TKind::Trotuar, TKind::Gazon, TKind::Oboch, TKind::Bort, TKind::Stop, TKind::Axis});
  for (TAbstractItem* it : s.ItemList(TKind::DesignBlock).All()) {
    if (run.Over()) break;
    for (int i = 0; i < it->Points.Count(); ++i) {
      const TTagSet found = Common(TPointStructure::OwnerTags(*it->Points.Record(i)), surfaces);
      if (found.Empty()) continue;
      run.Row(it->KindName() + "&" + TagSetToText(found), it, i);
      break;
    }
  }
  // Two design blocks of one style on one point.
  const int blockTag = TagOf(TKind::DesignBlock);
  for (TAbstractItem* it : s.ItemList(TKind::DesignBlock).All()) {
    if (run.Over()) break;
    const auto* own = dynamic_cast<const TDesignBlockItem*>(it);
    if (!own) continue;
    const std::string& style = own->StyleName;
    for (int i = 0; i < it->Points.Count(); ++i) {
      int same = 0;
      for (const TPointList* c : it->Points.Record(i)->Owners)
        if (TAbstractItem* o = ItemOf(c); o && o->KindTag() == blockTag)
          if (const auto* block = dynamic_cast<const TDesignBlockItem*>(o)) same += block->StyleName == style;
      if (same > 1) run.Row("Сдвоенный оформительский блок: " + style, it, i);
    }
  }
  // Two manholes on one point.
  for (TAbstractItem* it : s.ItemList(TKind::Kolod).All()) {
    if (run.Over()) break;
    for (int i = 0; i < it->Points.Count(); ++i) {
      int manholes = 0;
      for (const TPointList* c : it->Points.Record(i)->Owners)
        if (const TAbstractItem* o = ItemOf(c); o && o->KindTag() == it->KindTag()) ++manholes;
      if (manholes > 1) run.Row("Сдвоенный колодец", it, i);
    }
  }
}

// A quick test before locating the point on a polyline: false only when every segment is at least `d`
// from p (the located foot cannot be nearer than the nearest segment). The segments are taken in runs of
// 32 whose boxes are kept for the whole check, so that long lines are not scanned whole.
class TNearTest {
 public:
  struct TRunBox {
    double X0, Y0, X1, Y1;
  };
  // Boxes of the polyline's runs of kRun segments, and boxes of runs of kRun such boxes.
  struct TRuns {
    std::vector<TRunBox> Inner, Outer;
  };
  // Valid until the next call. A polyline of one run is boxed on the spot, a longer one once for the check.
  const TRuns& RunsOf(const TPointList& c) {
    const TXYZArray& pl = c.Polyline;
    if (pl.size() < 2) {
      Short.Inner.clear();
      Short.Outer.clear();
      return Short;
    }
    if (pl.size() <= kRun + 1) {
      TRunBox b{pl[0].X, pl[0].Y, pl[0].X, pl[0].Y};
      for (const TXYZ& p : pl) Grow(b, {p.X, p.Y, p.X, p.Y});
      Short.Inner.assign(1, b);
      Short.Outer.assign(1, b);
      return Short;
    }
    TRuns& runs = Runs[&c];
    if (runs.Inner.empty() && pl.size() >= 2) {
      for (size_t k = 0; k + 1 < pl.size(); k += kRun) {
        TRunBox b{pl[k].X, pl[k].Y, pl[k].X, pl[k].Y};
        for (size_t i = k; i <= std::min(k + kRun, pl.size() - 1); ++i) Grow(b, {pl[i].X, pl[i].Y, pl[i].X, pl[i].Y});
        runs.Inner.push_back(b);
      }
      for (size_t g = 0; g < runs.Inner.size(); g += kRun) {
        TRunBox o = runs.Inner[g];
        for (size_t r = g; r < std::min(g + kRun, runs.Inner.size()); ++r) Grow(o, runs.Inner[r]);
        runs.Outer.push_back(o);
      }
    }
    return runs;
  }
  static bool Within(const TRuns& runs, const TXYZArray& pl, const TXYZ& p, double d) {
    for (size_t g = 0; g < runs.Outer.size(); ++g) {
      if (!Near(runs.Outer[g], p, d)) continue;
      for (size_t r = g * kRun; r < std::min((g + 1) * kRun, runs.Inner.size()); ++r) {
        if (!Near(runs.Inner[r], p, d)) continue;
        for (size_t k = r * kRun; k < std::min((r + 1) * kRun, pl.size() - 1); ++k) {
          const TXYZ& a = pl[k];
          const TXYZ& q = pl[k + 1];
          const double dx = q.X - a.X, dy = q.Y - a.Y, len2 = dx * dx + dy * dy;
          const double t = std::clamp(len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0, 0.0, 1.0);
          const double ex = a.X + t * dx - p.X, ey = a.Y + t * dy - p.Y;
          if (ex * ex + ey * ey < d * d) return true;
        }
      }
    }
    return false;
  }

 private:
  static constexpr size_t kRun = 32;
  static void Grow(TRunBox& b, const TRunBox& o) {
    b.X0 = std::min(b.X0, o.X0);
    b.Y0 = std::min(b.Y0, o.Y0);
    b.X1 = std::max(b.X1, o.X1);
    b.Y1 = std::max(b.Y1, o.Y1);
  }
  static bool Near(const TRunBox& b, const TXYZ& p, double d) {
    return p.X >= b.X0 - d && p.X <= b.X1 + d && p.Y >= b.Y0 - d && p.Y <= b.Y1 + d;
  }
  std::unordered_map<const TPointList*, TRuns> Runs;
  TRuns Short;
};

// The points of one contour sorted along the longer side of their box, to find those inside given boxes.
class TPointsByAxis {
 public:
  void Sort(const TPointList& c) {
    Points.clear();
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < c.Count(); ++i) {
      const TXYZ& p = c.Record(i)->P;
      x0 = std::min(x0, p.X);
      x1 = std::max(x1, p.X);
      y0 = std::min(y0, p.Y);
      y1 = std::max(y1, p.Y);
    }
    AlongX = x1 - x0 >= y1 - y0;
    for (int i = 0; i < c.Count(); ++i) {
      const TXYZ& p = c.Record(i)->P;
      Points.push_back({AlongX ? p.X : p.Y, AlongX ? p.Y : p.X, i});
    }
    std::sort(Points.begin(), Points.end(), [](const TEntry& a, const TEntry& b) { return a.Along < b.Along; });
  }
  // The indices below `before` of the points within `d` of any of the boxes, ascending, each once.
  void InBoxes(const std::vector<TNearTest::TRunBox>& boxes, double d, int before, std::vector<int>& out) const {
    out.clear();
    for (const TNearTest::TRunBox& b : boxes) {
      const double a0 = (AlongX ? b.X0 : b.Y0) - d, a1 = (AlongX ? b.X1 : b.Y1) + d;
      const double c0 = (AlongX ? b.Y0 : b.X0) - d, c1 = (AlongX ? b.Y1 : b.X1) + d;
      auto at =
          std::lower_bound(Points.begin(), Points.end(), a0, [](const TEntry& e, double v) { return e.Along < v; });
      for (; at != Points.end() && at->Along <= a1; ++at)
        if (at->Across >= c0 && at->Across <= c1 && at->Index < before) out.push_back(at->Index);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  struct TEntry {
    double Along, Across;
    int Index;
  };
  std::vector<TEntry> Points;
  bool AlongX = true;
};

// Contours met so far: a short list looked through, a set once there are many.
class TSeenContours {
 public:
  void clear() {
    List.clear();
    Set.clear();
  }
  // True the first time a contour is given.
  bool Insert(const TPointList* c) {
    if (List.size() < kListed) {
      if (std::find(List.begin(), List.end(), c) != List.end()) return false;
      List.push_back(c);
      if (List.size() == kListed) Set.insert(List.begin(), List.end());
      return true;
    }
    return Set.insert(c).second;
  }

 private:
  static constexpr size_t kListed = 16;
  std::vector<const TPointList*> List;
  std::unordered_set<const TPointList*> Set;
};

bool Owns(const TPointRecord& r, const TPointList* c) {
  for (const TPointList* o : r.Owners)
    if (o == c) return true;
  return false;
}

void NearContour(TCheckRun& run) {
  std::unordered_set<const TAbstractItem*> listed;
  TNearTest near;
  TPointsByAxis byAxis;
  std::vector<int> candidates;
  std::vector<TPointList*> sharing;
  TSeenContours seen;
  const int axisTag = TagOf(TKind::Axis);
  for (int tag = 0; tag < kKindCount && run.Report.RowCount() < run.Limit; ++tag) {
    if (tag == axisTag || KindByTag(tag).PointLike) continue;
    for (TAbstractItem* item : run.Street.ItemList(tag).All()) {
      if (run.Report.RowCount() >= run.Limit) break;
      if (!item->Active || listed.count(item)) continue;
      // The contours that share a point with this one, in order of first appearance (each looked at once:
      // a long contour shares hundreds of points with each of its neighbours). Their owners are asked
      // through the contour's owner interface; only a found one is looked up as an item.
      sharing.clear();
      seen.clear();
      for (TPointRecord* r : item->Points.Records())
        for (const TPointList* c : r->Owners)
          if (seen.Insert(c)) sharing.push_back(const_cast<TPointList*>(c));
      // The first point (then the first neighbour) in the order of the points: each neighbour is asked
      // only about the points before the best found so far, and only about those inside the boxes of its
      // runs (found in the points sorted along the item's longer side), not about every point.
      int bestPoint = item->Points.Count();
      const TAbstractItem* bestItem = nullptr;
      byAxis.Sort(item->Points);
      for (TPointList* xc : sharing) {
        const IContourOwner* owner = xc->Item();
        if (!owner || !owner->IsActive() || owner->KindTag() == axisTag || xc == &item->Points) continue;
        TPointList& x = *xc;
        x.UpdatePolyline();
        const TNearTest::TRuns& runs = near.RunsOf(x);
        byAxis.InBoxes(runs.Inner, 0.1, bestPoint, candidates);
        for (int i : candidates) {
          const TPointRecord* r = item->Points.Record(i);
          if (Owns(*r, &x) || !TNearTest::Within(runs, x.Polyline, r->P, 0.1)) continue;
          const std::optional<double> t = x.ParamOfPoint(r->P);
          const double high = static_cast<double>(x.Polyline.size()) - 1;
          if (!t || !(*t > 0 && *t < high)) continue;
          const TXYZ q = x.PointAtParam(*t);
          if (std::hypot(q.X - r->P.X, q.Y - r->P.Y) >= 0.1) continue;
          const TAbstractItem* found = ItemOf(&x);
          if (!found) break;  // a contour of no item is no neighbour
          bestPoint = i;
          bestItem = found;
          break;
        }
      }
      if (bestItem) {
        run.Row(item->KindName() + " & " + bestItem->KindName(), item, bestPoint);
        listed.insert(item);
      }
    }
  }
}

void CurbSplit(TCheckRun& run) {
  const TTagSet sides = Tags({TKind::RoadWay, TKind::Trotuar, TKind::Gazon});
  for (TAbstractItem* curb : run.Street.ItemList(TKind::Bort).All()) {
    if (run.Over()) break;
    const TTagSet first = Common(SharedEdgeTags(*curb, 0), sides);
    for (int c = 1; c <= curb->Points.Count() - 2; ++c)
      if (!(Common(SharedEdgeTags(*curb, c), sides) == first)) {
        run.Row("Борт требует разбивки", curb, c);
        break;
      }
  }
}

void CurbUnjoined(TCheckRun& run) {
  const TTagSet sides = Tags({TKind::RoadWay, TKind::Trotuar, TKind::Gazon, TKind::Oboch, TKind::DesignFigure});
  const std::string outside = Utf8LowerCase("Вне границ");
  for (TAbstractItem* curb : run.Street.ItemList(TKind::Bort).All()) {
    if (run.Over()) break;
    if (Utf8LowerCase(curb->Comment()) == outside) continue;
    for (int j = 0; j <= curb->Points.Count() - 2; ++j)
      if (Common(SharedEdgeTags(*curb, j), sides).Empty()) {
        run.Row("Неприсоединенное ребро борта", curb, j);
        break;
      }
  }
}

void DuplicateLines(TCheckRun& run) {
  std::unordered_set<const TAbstractItem*> listed;
  // Design lines count as doubled only with the same line style in the same group.
  const auto sameDesign = [](const TAbstractItem& a, const TAbstractItem& b) {
    const auto *x = dynamic_cast<const TDesignLineItem*>(&a), *y = dynamic_cast<const TDesignLineItem*>(&b);
    return x && y && x->ExtStyle == y->ExtStyle && a.GroupName() == b.GroupName();
  };
  const auto anyPair = [](const TAbstractItem&, const TAbstractItem&) { return true; };
  using TSame = bool (*)(const TAbstractItem&, const TAbstractItem&);
  const std::tuple<TKind, const char*, TSame> kinds[] = {{TKind::Bort, "Дублирующее ребро борта", anyPair},
                                                         {TKind::ArcCoords, "Дублирующее ребро кривой", anyPair},
                                                         {TKind::DesignLine, "Дублирующее ребро оф.линии", sameDesign}};
  for (const auto& [kind, text, same] : kinds) {
    const int tag = TagOf(kind);
    for (TAbstractItem* it : run.Street.ItemList(tag).All()) {
      if (run.Over()) break;
      if (listed.count(it)) continue;
      bool found = false;
      for (int j = 0; j <= it->Points.Count() - 2 && !found; ++j)
        for (const TPointList::TEdgeDef& e : it->Points.SharedEdges(j)) {
          const TAbstractItem* other = ItemOf(e.Other);
          if (!other || other == it || other->KindTag() != tag || listed.count(other) || !same(*it, *other)) continue;
          run.Row(text, it, j);
          listed.insert(it);
          found = true;
          break;
        }
    }
  }
}

}  // namespace

TReportList RunPasspCheck(TStreetStructure& street, TPasspCheck check, int limit) {
  TCheckRun run{street, limit, TReportList(check == TPasspCheck::Connections ? "Подозрения" : "Ошибки")};
  switch (check) {
    case TPasspCheck::Connections: Connections(run); break;
    case TPasspCheck::NearContour: NearContour(run); break;
    case TPasspCheck::CurbSplit: CurbSplit(run); break;
    case TPasspCheck::CurbUnjoined: CurbUnjoined(run); break;
    case TPasspCheck::DuplicateLines: DuplicateLines(run); break;
  }
  return std::move(run.Report);
}

}  // namespace ulitsa
