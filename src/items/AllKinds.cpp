// The registry entries that each kind's class answers.
#include <array>

#include "items/AllKinds.h"

#include "items/AreaItems.h"
#include "items/AxisItems.h"
#include "items/CalcAreaItem.h"
#include "items/DefectItems.h"
#include "items/DesignItems.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "items/PlanDefineItem.h"
#include "items/PointObjects.h"
#include "items/SubLayerItem.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {
// The one line batch of a kind that does not draw itself yet (see TAbstractItem::RebuildPrimitives).
template <int Tag>
void StandInCollections(TStreetStructure& street) {
  street.KindBatches(Tag).push_back(street.BatchFactory().CreateLineBatch());
}

template <class T>
void Enter(std::array<TKindInfo, kKindCount>& table) {
  TKindInfo& k = table[T::kTag];
  k.MinPointCount = T::kMinPointCount;
  k.MaxPointCount = T::kMaxPointCount;
  k.Closed = T::kClosed;
  k.PointLike = T::kPointLike;
  k.DrawsOverlay = T::kDrawsOverlay;
  k.Create = [](TStreetStructure& street) -> TAbstractItem* { return new T(street); };
  k.Reset = [](TAbstractItem* item) {
    auto* t = static_cast<T*>(item);
    TStreetStructure& street = t->Street();
    t->~T();
    new (t) T(street);
  };
  k.CreateKindCollections = &T::CreateKindCollections;
  if (k.CreateKindCollections == &TAbstractItem::CreateKindCollections) k.CreateKindCollections = &StandInCollections<T::kTag>;
}

template <class... T>
void EnterAll(std::array<TKindInfo, kKindCount>& table) {
  (Enter<T>(table), ...);
}
}  // namespace

void RegisterAllKinds() {
  RegisterKindClasses([](std::array<TKindInfo, kKindCount>& table) {
  EnterAll<TSubLayerItem, TRazdPolItem, TRoadWayItem, TTrotuarItem, TGazonItem, TObochItem, THouseItem, TBortItem,
           TRoadWallItem, TLineRazmetItem, TArrowRazmetItem, TOstrovokItem, TRazmetStopItem, TZebraItem,
           TPictureItem, TDesignFigureItem, TTramWayItem, TDesignLineItem, TDesignBlockItem, TTextLabelItem,
           TZnakItem, TRulerItem, TArcCoordsItem, TKolodItem, TReshetItem, TRazmerItem, TRazmetLabelPlaceItem,
           TStopItem, TKernItem, TCalcAreaItem, TAxisItem, TPlanDefineItem, TLnDefectItem, TSqDefectItem,
           TRadiusMeasureItem, TSlopeMeasureItem>(table);
  });
}

}  // namespace ulitsa
