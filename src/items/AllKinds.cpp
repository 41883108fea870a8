// The registry entries that each kind's class answers.
#include <array>
#include <type_traits>

#include "items/AllKinds.h"

#include "items/AreaItems.h"
#include "items/AxisItems.h"
#include "items/CalcAreaItem.h"
#include "items/DefectItems.h"
#include "items/DesignItems.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "items/PictureItem.h"
#include "items/PlanDefineItem.h"
#include "items/PointObjects.h"
#include "items/SubLayerItem.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {
// The one line batch of a kind that does not draw itself yet (see TAbstractItem::RebuildPrimitives).
template <TKind K>
void StandInCollections(TStreetStructure& street) {
  street.KindBatches(TagOf(K)).push_back(street.BatchFactory().CreateLineBatch());
}

// The kind's row of the kind table agrees with what its class does.
template <class T>
constexpr bool RowFitsClass() {
  constexpr const TKindTraits& row = KindTraits(T::kKind);
  // The readers of the bases discard contours of fewer points (TLineItem 2, TPolygonItem 3, TPointItem 1).
  if (std::is_base_of_v<TLineItem, T> && (row.Closed || row.PointLike || row.MinPointCount < 2)) return false;
  if (std::is_base_of_v<TPolygonItem, T> != row.Closed) return false;
  if (std::is_base_of_v<TPolygonItem, T> && (row.PointLike || row.MinPointCount < 3)) return false;
  if (std::is_base_of_v<TPointItem, T> && (!row.PointLike || row.MinPointCount < 1)) return false;
  // A class that draws overlays is drawn with them only when its row says so.
  using TBaseOverlay = decltype(&TAbstractItem::DrawOverlay);
  return std::is_same_v<decltype(&T::DrawOverlay), TBaseOverlay> != row.DrawsOverlay;
}

template <class T>
void Enter(std::array<TKindInfo, kKindCount>& table) {
  static_assert(RowFitsClass<T>(), "the kind's row in the kind table (model/Kinds.h) does not fit its class");
  TKindInfo& k = table[T::kTag];
  k.Create = [](TStreetStructure& street) -> TAbstractItem* { return new T(street); };
  k.Reset = [](TAbstractItem* item) {
    auto* t = static_cast<T*>(item);
    TStreetStructure& street = t->Street();
    t->~T();
    new (t) T(street);
  };
  k.CreateKindCollections = &T::CreateKindCollections;
  if (k.CreateKindCollections == &TAbstractItem::CreateKindCollections)
    k.CreateKindCollections = &StandInCollections<T::kKind>;
}

template <class... T>
void EnterAll(std::array<TKindInfo, kKindCount>& table) {
  (Enter<T>(table), ...);
}
}  // namespace

void RegisterAllKinds() {
  RegisterKindClasses([](std::array<TKindInfo, kKindCount>& table) {
    EnterAll<TSubLayerItem, TRazdPolItem, TRoadWayItem, TTrotuarItem, TGazonItem, TObochItem, THouseItem, TBortItem,
             TRoadWallItem, TLineRazmetItem, TArrowRazmetItem, TOstrovokItem, TRazmetStopItem, TZebraItem, TPictureItem,
             TDesignFigureItem, TTramWayItem, TDesignLineItem, TDesignBlockItem, TTextLabelItem, TZnakItem, TRulerItem,
             TArcCoordsItem, TKolodItem, TReshetItem, TRazmerItem, TRazmetLabelPlaceItem, TStopItem, TKernItem,
             TCalcAreaItem, TAxisItem, TPlanDefineItem, TLnDefectItem, TSqDefectItem, TRadiusMeasureItem,
             TSlopeMeasureItem>(table);
  });
}

}  // namespace ulitsa
