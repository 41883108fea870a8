#pragma once
// The 36 item kinds: one enum that names them and one table of their traits, indexed by it. A kind's
// number (its tag, 0..35) is its place in the kind registry and the bit that tag sets store; street files
// name a kind by the 8-character ident of its row. Code names kinds by the enum; numbers stand only here and
// where a number is the file format.
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "base/Error.h"

namespace ulitsa {

enum class TKind : int {
  SubLayer = 0,
  RazdPol = 1,
  RoadWay = 2,
  Trotuar = 3,
  Gazon = 4,
  Oboch = 5,
  House = 6,
  Bort = 7,
  RoadWall = 8,
  LineRazmet = 9,
  ArrowRazmet = 10,
  Ostrovok = 11,
  RazmetStop = 12,
  Zebra = 13,
  Picture = 14,
  DesignFigure = 15,
  TramWay = 16,
  DesignLine = 17,
  DesignBlock = 18,
  TextLabel = 19,
  Znak = 20,
  Ruler = 21,
  ArcCoords = 22,
  Kolod = 23,
  Reshet = 24,
  Razmer = 25,
  RazmetLabelPlace = 26,
  Stop = 27,
  Kern = 28,
  CalcArea = 29,
  Axis = 30,
  PlanDefine = 31,
  LnDefect = 32,
  SqDefect = 33,
  RadiusMeasure = 34,
  SlopeMeasure = 35,
};

inline constexpr int kKindCount = 36;

constexpr int TagOf(TKind k) { return static_cast<int>(k); }
constexpr bool IsKindTag(int tag) { return tag >= 0 && tag < kKindCount; }
// The kind of a tag; raises "KindOf: invalid tag N" for a number that names none.
constexpr TKind KindOf(int tag) {
  if (!IsKindTag(tag)) throw EUlitsaError("KindOf: invalid tag " + std::to_string(tag));
  return static_cast<TKind>(tag);
}

// What the selection commands "areas", "lines" and "points" of the item control pick. It is not
// the contour's form: arrows are picked as points, dimension lines and the two meters as lines, and the
// underlay by none of the three.
enum class TKindShape { None, Area, Line, Point };

inline constexpr int kNoPointLimit = std::numeric_limits<int>::max();

struct TKindTraits {
  TKind Kind = TKind::SubLayer;
  const char* Ident = "";      // 8 characters, blank padded: what street files store
  const char* ClassName = "";  // "TRoadWayItem"
  const char* Name = "";       // display name, UTF-8
  int Group = 0;               // section of the new-item menu, the all-kinds menu and the tag set dialog (0..6)
  TKindShape Shape = TKindShape::None;
  bool Closed = false;     // the contour is closed (last point joins the first): the polygon kinds
  bool PointLike = false;  // the points are control points, not a path of edges
  // The contour's direction means something to the kind (the side of a curb or a barrier, the run of a line
  // or an axis, an area's orientation), so the points editor offers "Сменить направление".
  bool Directed = false;
  bool Creatable = false;             // the new-item menu offers it
  int MinPointCount = 0;              // fewest points a usable contour has
  int MaxPointCount = kNoPointLimit;  // most points; 0: the points cannot be edited
  // The kind draws per-item overlays (texts, symbols) after its batches, so lists of other kinds skip the
  // per-item call.
  bool DrawsOverlay = false;
};

namespace kind_table {
// Only for writing the rows below.
enum TFlag : unsigned { Closed = 1, PointLike = 2, Directed = 4, Creatable = 8, DrawsOverlay = 16 };
constexpr TKindTraits Row(TKind kind, const char* ident, const char* className, const char* name, int group,
                          TKindShape shape, unsigned flags, int minPoints, int maxPoints) {
  TKindTraits t;
  t.Kind = kind;
  t.Ident = ident;
  t.ClassName = className;
  t.Name = name;
  t.Group = group;
  t.Shape = shape;
  t.Closed = flags & Closed;
  t.PointLike = flags & PointLike;
  t.Directed = flags & Directed;
  t.Creatable = flags & Creatable;
  t.DrawsOverlay = flags & DrawsOverlay;
  t.MinPointCount = minPoints;
  t.MaxPointCount = maxPoints;
  return t;
}
}  // namespace kind_table

// Indexed by tag.
inline constexpr std::array<TKindTraits, kKindCount> kKindTraits = [] {
  using enum TKind;
  using enum TKindShape;
  using namespace kind_table;
  constexpr int any = kNoPointLimit;
  // clang-format off
  return std::array<TKindTraits, kKindCount>{
      //  kind              ident       class                    name                     group  shape  traits                         min  max
      Row(SubLayer,         "SUBLAYER", "TSubLayerItem",         "Подложка",              3,     None,  PointLike | Creatable | DrawsOverlay, 4, 4),
      Row(RazdPol,          "RAZDPOL ", "TRazdPolItem",          "Разд. полоса",          0,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(RoadWay,          "ROADWAY ", "TRoadWayItem",          "Проезжая часть",        0,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(Trotuar,          "TROTUAR ", "TTrotuarItem",          "Тротуар",               0,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(Gazon,            "GAZON   ", "TGazonItem",            "Газон",                 0,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(Oboch,            "OBOCH   ", "TObochItem",            "Обочина",               0,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(House,            "HOUSE   ", "THouseItem",            "Здание",                1,     Area,  Closed | Directed,             3,   any),
      Row(Bort,             "BORT    ", "TBortItem",             "Борт",                  1,     Line,  Directed | Creatable,          2,   any),
      Row(RoadWall,         "ROADWALL", "TRoadWallItem",         "Ограждение",            1,     Line,  Directed,                      2,   any),
      Row(LineRazmet,       "LNRAZMET", "TLineRazmetItem",       "Линия разметки",        2,     Line,  Directed | Creatable,          2,   any),
      Row(ArrowRazmet,      "ARRAZMET", "TArrowRazmetItem",      "Разметка символы",      2,     Point, Creatable,                     2,   any),
      Row(Ostrovok,         "OSTROVOK", "TOstrovokItem",         "Разметка-островок",     2,     Area,  Closed | Creatable,            3,   any),
      Row(RazmetStop,       "RAZMSTOP", "TRazmetStopItem",       "Разметка остановки",    2,     Line,  Directed | Creatable,          2,   any),
      Row(Zebra,            "ZEBRA   ", "TZebraItem",            "Разметка-зебра",        2,     Line,  Directed | Creatable,          2,   any),
      Row(Picture,          "PICTURE ", "TPictureItem",          "Картинка",              5,     Point, PointLike,                     1,   2),
      Row(DesignFigure,     "DSGNFIGR", "TDesignFigureItem",     "Оформительская фигура", 5,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(TramWay,          "TRAMWAY ", "TTramWayItem",          "Трам. линия",           1,     Line,  Directed | Creatable,          2,   any),
      Row(DesignLine,       "DSGNLINE", "TDesignLineItem",       "Оформительская линия",  5,     Line,  Directed | Creatable,          2,   any),
      Row(DesignBlock,      "DSNBLOCK", "TDesignBlockItem",      "Оформительский блок",   5,     Point, PointLike | Creatable | DrawsOverlay, 1, any),
      Row(TextLabel,        "TXTLABEL", "TTextLabelItem",        "Текст",                 5,     Point, PointLike | Creatable | DrawsOverlay, 1,   2),
      Row(Znak,             "ZNAK    ", "TZnakItem",             "Дорожный знак",         2,     Point, PointLike | Creatable | DrawsOverlay, 3, 3),
      Row(Ruler,            "RULER   ", "TRulerItem",            "Привязочные точки",     3,     Point, PointLike | Creatable | DrawsOverlay, 1,   any),
      Row(ArcCoords,        "ARCCOORD", "TArcCoordsItem",        "Кривая",                3,     Line,  Directed | Creatable,          2,   any),
      Row(Kolod,            "KOLOD   ", "TKolodItem",            "Колодец",               1,     Point, PointLike | Creatable,         1,   1),
      Row(Reshet,           "RESHET  ", "TReshetItem",           "Решетка",               1,     Point, PointLike | Creatable,         2,   2),
      Row(Razmer,           "RAZMER  ", "TRazmerItem",           "Размерная линия",       5,     Line,  PointLike | Creatable,         2,   any),
      Row(RazmetLabelPlace, "RZLABLEP", "TRazmetLabelPlaceItem", "Место для подписей",    2,     Line,  Directed | Creatable,          2,   any),
      Row(Stop,             "STOP    ", "TStopItem",             "Остановка",             1,     Point, PointLike | Creatable,         2,   2),
      Row(Kern,             "KERN    ", "TKernItem",             "Керн",                  5,     Point, PointLike | Creatable | DrawsOverlay, 1, any),
      Row(CalcArea,         "CALCAREA", "TCalcAreaItem",         "Область обсчета",       2,     Area,  Closed | Directed | Creatable | DrawsOverlay, 3, any),
      Row(Axis,             "AXIS    ", "TAxisItem",             "Направляющая",          3,     Line,  Directed | Creatable,          2,   any),
      Row(PlanDefine,       "PLANDEF ", "TPlanDefineItem",       "План",                  3,     Point, PointLike | Creatable | DrawsOverlay, 2, 2),
      Row(LnDefect,         "LNDEFECT", "TLnDefectItem",         "Линейный дефект",       4,     Line,  Directed | Creatable,          2,   any),
      Row(SqDefect,         "SQDEFECT", "TSqDefectItem",         "Площадной дефект",      4,     Area,  Closed | Directed | Creatable, 3,   any),
      Row(RadiusMeasure,    "RAD_MEAS", "TRadiusMeasureItem",    "Измеритель радиуса",    3,     Line,  Creatable | DrawsOverlay,      3,   3),
      Row(SlopeMeasure,     "SLOPMEAS", "TSlopeMeasureItem",     "Измеритель уклона",     3,     Line,  Creatable | DrawsOverlay,      2,   3),
  };
  // clang-format on
}();

constexpr const TKindTraits& KindTraits(TKind k) { return kKindTraits[static_cast<size_t>(TagOf(k))]; }

// Every row stands at its kind's tag.
static_assert([] {
  for (int tag = 0; tag < kKindCount; ++tag)
    if (TagOf(kKindTraits[static_cast<size_t>(tag)].Kind) != tag) return false;
  return true;
}());

}  // namespace ulitsa
