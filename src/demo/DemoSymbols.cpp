#include "demo/DemoSymbols.h"

#include "items/CalcAreaItem.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "items/PointObjects.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

template <class T>
T* NewItem(TStreetStructure& street, std::initializer_list<TXYZ> pts) {
  auto* it = static_cast<T*>(street.ItemList(T::kTag).AddNew());
  for (const TXYZ& p : pts) it->Points.InsertNewPoint(it->Points.Count(), p);
  return it;
}

}  // namespace

void AddDemoSymbols(TStreetStructure& street, int sections, const std::function<TXYZ(double, double)>& at) {
  constexpr double kSection = 40;
  // By name, so that the street is the same whether the arrow library is at hand or not.
  const std::string straight = "Прямо", right = "Направо", left = "Налево";
  for (int j = 0; j < sections; ++j) {
    const double s0 = j * kSection;
    // Two arrows in each lane of the right-hand carriageway, one in the left one (traffic runs against
    // the axis there), every other section.
    if (j % 2 == 0) {
      NewItem<TArrowRazmetItem>(street, {at(s0 + 5, -3.4), at(s0 + 20, -3.4), at(s0 + 30, -3.4)})
          ->SetArrowTypeName(straight);
      NewItem<TArrowRazmetItem>(street, {at(s0 + 10, -7.1), at(s0 + 18, -7.1)})
          ->SetArrowTypeName(j % 4 ? right : straight);
      NewItem<TArrowRazmetItem>(street, {at(s0 + 30, 3.4), at(s0 + 20, 3.4)})->SetArrowTypeName(left);
    }
    // A pedestrian crossing across the whole street every third section, an island before it in the
    // left carriageway.
    if (j % 3 == 1) {
      auto* zebra = NewItem<TZebraItem>(street, {at(s0 + 34, -8.8), at(s0 + 34, 8.8)});
      zebra->Width = 4;
      auto* island =
          NewItem<TOstrovokItem>(street, {at(s0 + 26, 2.2), at(s0 + 18, 1.7), at(s0 + 26, 1.7), at(s0 + 26, 1.95)});
      island->MainPoint = 1;
      island->IslandType = static_cast<uint8_t>(j / 3 % 3);
    }
    // A zigzag by the bus stop of every fourth section, along its curb.
    if (j % 4 == 1) {
      // The teeth point to the left of the line: into the carriageway, against the traffic of the left side.
      if (j / 4 % 2 == 0)
        NewItem<TRazmetStopItem>(street, {at(s0 + 37.5, 8.7), at(s0 + 17.5, 8.7)});
      else
        NewItem<TRazmetStopItem>(street, {at(s0 + 17.5, -8.7), at(s0 + 37.5, -8.7)});
    }
  }
  // Inside the whole street's area, which runs 21.5 m to each side.
  auto* part = NewItem<TCalcAreaItem>(street, {at(0.5, -21), at(2 * kSection, -21), at(2 * kSection, 21), at(0.5, 21)});
  part->SetComment("Первые два участка");
}

void AddDemoFaults(TStreetStructure& street) {
  TItemList& curbs = street.ItemList(TKind::Bort);
  if (!curbs.Empty() && curbs.Items(0)->Points.Count() >= 4) {
    TAbstractItem* curb = curbs.Items(0);
    TAbstractItem* manhole = street.ItemList(TKind::Kolod).AddNew();
    manhole->Points.InsertPoint(0, curb->Points.Record(3));
    manhole->SetComment("Ошибка: колодец на точке борта");
    TAbstractItem* twice = curbs.AddNew();
    for (int i = 0; i < 3; ++i) twice->Points.InsertPoint(i, curb->Points.Record(i));
    twice->SetComment("Ошибка: борт нарисован дважды");
  }
  for (TAbstractItem* lawn : street.ItemList(TKind::Gazon).All()) {
    for (int i = 0; i < lawn->Points.Count(); ++i)
      for (const TPointList::TEdgeDef& e : lawn->Points.SharedEdges(i)) {
        const auto* fence = dynamic_cast<TAbstractItem*>(e.Other->Item());
        if (!fence || fence->KindTag() != TagOf(TKind::RoadWall)) continue;
        const TXYZ a = lawn->Points.GetPoint(i), b = lawn->Points.GetPoint((i + 1) % lawn->Points.Count());
        const TXYZ off = Rotate90(UnitVectorAB(a, b), 1) * 0.05;
        lawn->Points.InsertNewPoint(i + 1, MidXYZ(a, b) + off);
        lawn->SetComment("Ошибка: точка у ограждения не присоединена");
        return;
      }
  }
}

}  // namespace ulitsa
