#include "demo/DemoStreet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "demo/DemoMarkings.h"
#include "demo/DemoSheets.h"
#include "demo/DemoSigns.h"
#include "demo/DemoSymbols.h"
#include "items/AreaItems.h"
#include "items/AxisItems.h"
#include "items/CalcAreaItem.h"
#include "items/DefectItems.h"
#include "items/DesignItems.h"
#include "items/LabelItems.h"
#include "items/LinearItems.h"
#include "items/MarkingItems.h"
#include "items/PointObjects.h"
#include "items/ZnakItem.h"
#include "model/StreetStructure.h"

namespace ulitsa {

namespace {

const char* const kTreesGroup = "Деревья";
// Styles of the demo's design library: those of the default library (Оформление\Default.PdrDesign).
const char* const kDemoTreeStyle = "Дерево";
const char* const kDemoLampStyle = "Фонарь";
const char* const kDemoHedgeStyle = "Живая изгородь";
const char* const kDemoPavingStyle = "Плитка";

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class TDemoRandom {
 public:
  explicit TDemoRandom(uint64_t seed) : State(seed) {}
  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t State;
};

// The street's axis: a straight heading with a slow sideways meander of a few tens of metres, so that the
// curvature radius stays above a kilometre. A point is given by its chainage s and its offset d to the
// left of the axis; positions are rounded to the millimetre, as surveyed coordinates are.
struct TDemoAxis {
  TXYZ Origin{452317.0, 6163842.0, 0};
  double Heading = 0.35;  // radians from east
  double Amplitude = 25;  // metres
  double Wave = 1200;     // metres

  TXYZ At(double s, double d) const {
    const double ux = std::cos(Heading), uy = std::sin(Heading);
    const double k = 2 * std::numbers::pi / Wave;
    const double w = Amplitude * std::sin(k * s), dw = Amplitude * k * std::cos(k * s);
    // Tangent u + w'(s) v, with v the heading's left normal.
    double tx = ux - dw * uy, ty = uy + dw * ux;
    const double len = std::hypot(tx, ty);
    tx /= len;
    ty /= len;
    const double x = Origin.X + s * ux - w * uy - d * ty;
    const double y = Origin.Y + s * uy + w * ux + d * tx;
    return TXYZ{std::nearbyint(x * 1000) / 1000, std::nearbyint(y * 1000) / 1000, 0};
  }
};

// Offsets of the lines that run through every section, to the left of the axis (the right side mirrors).
constexpr double kTramOffset = 0.8;   // tram tracks on the dividing strip
constexpr double kStripOffset = 1.5;  // dividing strip / roadway
constexpr double kLaneOffset = 5.25;  // lane marking
constexpr double kCurbOffset = 9;     // roadway / curb / sidewalk
constexpr double kWalkOffset = 12;    // sidewalk / lawn
constexpr double kLawnOffset = 18;    // back of the lawn, fences
constexpr double kCalcOffset = 21.5;  // calc area
constexpr double kHouseOffset = 23;   // front of the houses

constexpr int kStations = 8;  // a section has kStations + 1 stations, the first shared with the section before
constexpr double kStep = kDemoSectionLength / kStations;

enum TLine : int { kTram, kStrip, kLane, kCurb, kWalk, kLawn, kLineCount };
constexpr std::array<double, kLineCount> kLineOffsets{kTramOffset, kStripOffset, kLaneOffset,
                                                      kCurbOffset, kWalkOffset,  kLawnOffset};

using TRow = std::vector<TPointRecord*>;  // one line's records at the stations of a section

class TDemoBuilder {
 public:
  TDemoBuilder(TStreetStructure& street, uint64_t seed) : Street(street), Rnd(seed) {}

  // Lays `sections` sections and finishes the street.
  void Build(int sections) {
    Begin();
    for (int j = 0; j < sections; ++j) Section(j);
    Finish(sections);
  }

  // The number of sections whose finished street comes nearest `points` points: sections are laid until they
  // reach about that many, the street is finished, and the finished street's points a section give the count
  // (finishing adds points that grow with the sections: the axis, the calc area, the marking symbols).
  int SectionsFor(int points) {
    Begin();
    int sections = 0;
    do {
      Section(sections++);
    } while (Street.PointStore.Count() + Street.PointStore.Count() / sections / 2 < points);
    Finish(sections);
    const double perSection = Street.PointStore.Count() / static_cast<double>(sections);
    return std::max(1, static_cast<int>(std::lround(points / perSection)));
  }

 private:
  void Begin() {
    Street.Clear();
    Street.StreetName = "проспект Мира";
    Street.StreetStart = "улица Садовая";
    Street.StreetFinish = "Заречная улица";
    Street.GroupTable = {std::string(kTreesGroup) + "=ON"};
    DesignLibrary();
  }

  TStreetStructure& Street;
  TDemoRandom Rnd;
  TDemoAxis Axis;
  // Each side's rows at the last station of the section before: [side][line], side 0 left, 1 right.
  std::array<std::array<TPointRecord*, kLineCount>, 2> Carry{};
  int Houses = 0, Stops = 0, Labels = 0;
  // The number of items of each kind when the section began.
  std::array<size_t, kKindCount> SectionStart{};
  static constexpr std::array<int, 4> kDimensionTags{TRazdPolItem::kTag, TRoadWayItem::kTag, TTrotuarItem::kTag,
                                                     TGazonItem::kTag};

  static double Sign(int side) { return side == 0 ? 1 : -1; }

  TPointRecord* NewPoint(const TXYZ& p) { return Street.PointStore.AddPointRecord(p); }

  TAbstractItem* NewItem(int tag) { return Street.ItemList(tag).AddNew(); }

  // Appends a shared record; a refused point would mean the generator lays two neighbours on one spot.
  static void Append(TAbstractItem* item, TPointRecord* r) {
    if (!item->Points.InsertPoint(item->Points.Count(), r))
      throw EUlitsaError("MakeDemoStreet: point " + std::to_string(r->Id) + " refused by " + item->KindName());
  }
  void AppendNew(TAbstractItem* item, const TXYZ& p) { Append(item, NewPoint(p)); }

  TAbstractItem* Line(int tag, const TRow& row) {
    TAbstractItem* item = NewItem(tag);
    for (TPointRecord* r : row) Append(item, r);
    return item;
  }

  // An area between two rows: along the first, then back along the second.
  TAbstractItem* Band(int tag, const TRow& a, const TRow& b) {
    TAbstractItem* item = NewItem(tag);
    for (TPointRecord* r : a) Append(item, r);
    for (auto it = b.rbegin(); it != b.rend(); ++it) Append(item, *it);
    return item;
  }

  // A point object: its position and, for oriented kinds, the points that give its direction.
  TAbstractItem* PointObject(int tag, std::initializer_list<TXYZ> points) {
    TAbstractItem* item = NewItem(tag);
    for (const TXYZ& p : points) AppendNew(item, p);
    return item;
  }

  void Section(int j) {
    const double s0 = j * kDemoSectionLength;
    for (int tag = 0; tag < kKindCount; ++tag)
      SectionStart[static_cast<size_t>(tag)] = static_cast<size_t>(Street.ItemList(tag).Count());
    // The lawn's back edge widens in a smooth bulge where a curve guides it (every fifth section, left).
    const bool curve = j % 5 == 2;
    std::array<std::array<TRow, kLineCount>, 2> rows;
    for (int side = 0; side < 2; ++side)
      for (int line = 0; line < kLineCount; ++line) {
        TRow& row = rows[side][line];
        row.reserve(kStations + 1);
        for (int t = 0; t <= kStations; ++t) {
          if (t == 0 && Carry[side][line]) {
            row.push_back(Carry[side][line]);
            continue;
          }
          double d = kLineOffsets[line];
          if (line == kLawn && side == 0 && curve) d += 2.5 * std::sin(std::numbers::pi * t / kStations);
          row.push_back(NewPoint(Axis.At(s0 + t * kStep, Sign(side) * d)));
        }
        Carry[side][line] = row.back();
      }

    // The dividing strip between the carriageways, with a tram track on each half.
    Band(TRazdPolItem::kTag, rows[0][kStrip], rows[1][kStrip]);
    // A garden curb between sidewalk and lawn, on alternate sides every third section.
    const int gardenSide = j % 3 == 1 ? j / 3 % 2 : -1;
    for (int side = 0; side < 2; ++side) {
      const double sg = Sign(side);
      const auto& r = rows[side];
      Line(TTramWayItem::kTag, r[kTram]);
      // Carriageway, curb and sidewalk share the curb line; sidewalk and lawn share the line behind it.
      auto* road = static_cast<TRoadWayItem*>(Band(TRoadWayItem::kTag, r[kStrip], r[kCurb]));
      road->Material = "Асфальтобетон";
      road->PasspCategory = "III";
      static_cast<TBortItem*>(Line(TBortItem::kTag, r[kCurb]))->BortGost = "БР 100.30.15";
      auto* walk = static_cast<TTrotuarItem*>(Band(TTrotuarItem::kTag, r[kCurb], r[kWalk]));
      walk->Material = j % 4 == 3 ? "Асфальтобетон" : "Бетонная плитка";
      Band(TGazonItem::kTag, r[kWalk], r[kLawn]);
      if (side == gardenSide) static_cast<TBortItem*>(Line(TBortItem::kTag, r[kWalk]))->BortGost = "БР 100.20.8";
      Line(TLineRazmetItem::kTag, r[kLane]);
      if (j == 0 && side == 0) road->SetComment("Асфальтобетон");
      if (side == 0 && curve) {
        TAbstractItem* arc = Line(TArcCoordsItem::kTag, r[kLawn]);
        arc->Points.Spline = true;
      } else if ((j + side) % 2 == 0) {
        Line(TRoadWallItem::kTag, r[kLawn]);
      }
      // Grates by the curb, pointing along it.
      {
        const double s = s0 + kStep * (Rnd.Below(kStations) + 0.5);
        PointObject(TReshetItem::kTag, {Axis.At(s, sg * 8.6), Axis.At(s + 0.6, sg * 8.6)});
      }
      if (Rnd.Chance(0.75)) House(s0, side);
    }
    AddDemoMarkings(Street, j, [this](double s, double d) { return Axis.At(s, d); });
    // A manhole in one of the carriageways, clear of the lane marking.
    {
      const double sg = Sign(Rnd.Below(2));
      const double s = s0 + kStep * (1 + Rnd.Below(kStations - 2)) + Rnd.Range(1, 4);
      auto* manhole = static_cast<TKolodItem*>(PointObject(TKolodItem::kTag, {Axis.At(s, sg * Rnd.Range(2.8, 4.3))}));
      static const char* const kOwners[] = {"Водоканал", "Теплосеть", "Горгаз"};
      manhole->Owner = kOwners[j % 3];
    }
    // A sign on alternate sidewalks every other section: its position and the two ends of its plate.
    if (j % 2 == 0) {
      const double sg = Sign(j / 2 % 2);
      const double s = s0 + 17.5;
      TAbstractItem* sign = PointObject(
          TZnakItem::kTag, {Axis.At(s, sg * 10.8), Axis.At(s - 0.3, sg * 10.5), Axis.At(s + 0.3, sg * 10.5)});
      AddDemoSignPlates(*static_cast<TZnakItem*>(sign), j / 2);
    }
    // A bus stop every fourth section, facing the traffic of its side (right-hand traffic).
    if (j % 4 == 1) {
      const int side = j / 4 % 2;
      const double sg = Sign(side);
      const double s = s0 + 27.5;
      // Facing so that the carriageway lies to its right, the pavilion standing on the sidewalk.
      auto* stop = static_cast<TStopItem*>(
          PointObject(TStopItem::kTag, {Axis.At(s, sg * 10.4), Axis.At(s + sg * 1.0, sg * 10.4)}));
      if (Stops++ == 0) stop->SetComment("Остановка «Школа»");
      StopFields(*stop);
    }
    // The street's name in the outer lane of the left carriageway every sixth section.
    if (j % 6 == 3) {
      const double s = s0 + 20;
      TAbstractItem* label = PointObject(TTextLabelItem::kTag, {Axis.At(s, 7), Axis.At(s + 1, 7)});
      if (Labels++ == 0) label->SetComment("проспект Мира");
      static_cast<TTextLabelItem*>(label)->Text = "проспект Мира";
    }
    Measures(j, s0);
    // A row of trees on the lawn every third section, alternating sides.
    if (j % 3 == 0) {
      const double sg = Sign(j / 3 % 2);
      TAbstractItem* trees = NewItem(TDesignBlockItem::kTag);
      for (int k = 0; k < 4; ++k) AppendNew(trees, Axis.At(s0 + 2.5 + 10 * k, sg * 15));
      trees->SetGroupName(kTreesGroup);
      static_cast<TDesignBlockItem*>(trees)->StyleName = kDemoTreeStyle;
    }
    DesignObjects(j, s0);
  }

  // The styles the demo's design objects use, made here so that the demo street is the same wherever it is
  // made, with or without the data tree: the names and sizes of the default library's styles.
  void DesignLibrary() {
    const auto tree = [](int x, int y, const void*) -> uint32_t {
      const double d = (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5);
      return d <= 14 * 14 ? 0x287828u + static_cast<uint32_t>((x * 7 + y * 3) % 40) * 0x100u : 0xFFFFFFu;
    };
    const auto lamp = [](int x, int y, const void*) -> uint32_t {
      const double d = (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5);
      return d <= 9 ? 0xFADC3Cu : d <= 49 ? 0x32323Cu : 0xFFFFFFu;
    };
    const auto hedge = [](int x, int y, const void*) -> uint32_t {
      return (x / 4 + y / 4) % 2 == 0 ? 0x1E6E1Eu : 0x3C9632u;
    };
    const auto paving = [](int x, int y, const void*) -> uint32_t {
      return x % 16 == 0 || y % 8 == 0 ? 0x8C8C96u : 0xC8C3B9u;
    };
    Street.BlockDefs.Styles = {{kDemoTreeStyle, MakeBitmapImage(32, 32, tree), 3, 3, 16, 16},
                               {kDemoLampStyle, MakeBitmapImage(16, 16, lamp), 0.8f, 0.8f, 8, 8}};
    Street.LineDefs.Styles = {{kDemoHedgeStyle, 2, 0.8f, 0, MakeBitmapImage(16, 16, hedge)}};
    Street.FigDefs.Styles = {{kDemoPavingStyle, 1, 0.5f, MakeBitmapImage(32, 32, paving)}};
  }

  // Lamp posts along both sidewalks, a hedge along the lawn every fourth section, a paved square once.
  void DesignObjects(int j, double s0) {
    auto* lamps = static_cast<TDesignBlockItem*>(NewItem(TDesignBlockItem::kTag));
    lamps->StyleName = kDemoLampStyle;
    for (int side = 0; side < 2; ++side) AppendNew(lamps, Axis.At(s0 + 5, Sign(side) * 10.2));
    if (j % 4 == 1) {
      auto* hedge = static_cast<TDesignLineItem*>(NewItem(TDesignLineItem::kTag));
      hedge->ExtStyle = kDemoHedgeStyle;
      hedge->Color = MakeColor(30, 110, 30, 255);
      hedge->Width = 0.8f;
      for (int k = 0; k <= 4; ++k) AppendNew(hedge, Axis.At(s0 + 2 + 9 * k, 16.2));
    }
    if (j == 1) {
      auto* square = static_cast<TDesignFigureItem*>(NewItem(TDesignFigureItem::kTag));
      square->FillStyle = kDemoPavingStyle;
      square->FillColor = MakeColor(255, 255, 255, 255);
      for (const auto& [s, d] : {std::pair{8.0, -13.0}, {14.0, -13.0}, {14.0, -16.0}, {8.0, -16.0}})
        AppendNew(square, Axis.At(s0 + s, d));
      square->SetComment("площадка");
    }
  }

  // The stop's name, routes and platform.
  void StopFields(TStopItem& stop) {
    static const char* const kNames[] = {"Школа", "Рынок", "Поликлиника"};
    stop.SetStopName(kNames[Stops % 3]);
    stop.SetRoutes(Stops % 2 ? "5, 12, 35А" : "7");
    stop.SetPlatformArea(12);
  }

  // Measures and defects: a dimension line across the street (its crossings with the section's areas), reference
  // points, a radius measure, a slope measure in a lane, and defects in the carriageways.
  void Measures(int j, double s0) {
    if (j % 5 == 0) {
      auto* dim =
          static_cast<TRazmerItem*>(PointObject(TRazmerItem::kTag, {Axis.At(s0 + 7.3, 20), Axis.At(s0 + 7.3, -20)}));
      // The section's own areas: the line crosses no other.
      std::vector<TAbstractItem*> near;
      for (int tag : kDimensionTags) {
        const auto& all = Street.ItemList(tag).All();
        near.insert(near.end(), all.begin() + static_cast<ptrdiff_t>(SectionStart[static_cast<size_t>(tag)]),
                    all.end());
      }
      dim->MakeAutoDimention(TTagSet::Of({TKind::RazdPol, TKind::RoadWay, TKind::Trotuar, TKind::Gazon}), &near);
    }
    if (j % 7 == 1)
      PointObject(TRulerItem::kTag, {Axis.At(s0 + 12, 10.5), Axis.At(s0 + 16, 10.5), Axis.At(s0 + 20, 10.5)});
    // The radius of a flower bed's rim on the lawn, 6 m around its centre.
    if (j % 8 == 2)
      PointObject(TRadiusMeasureItem::kTag, {Axis.At(s0 + 14, 15), Axis.At(s0 + 20, 21), Axis.At(s0 + 26, 15)});
    if (j % 8 == 6) {
      auto* slope = static_cast<TSlopeMeasureItem*>(
          PointObject(TSlopeMeasureItem::kTag, {Axis.At(s0 + 5, 3), Axis.At(s0 + 35, 3)}));
      // Heights as the survey run gave them: a gentle grade of 12 per mille.
      slope->Path0 = NarrowToFloat(s0 + 5);
      slope->Height0 = NarrowToFloat(140 + 0.012 * (s0 + 5));
      slope->Path2 = NarrowToFloat(s0 + 35);
      slope->Height2 = NarrowToFloat(140 + 0.012 * (s0 + 35));
    }
    if (j % 4 == 2) {
      TAbstractItem* crack =
          PointObject(TLnDefectItem::kTag, {Axis.At(s0 + 8, -3), Axis.At(s0 + 14, -3.5), Axis.At(s0 + 21, -3.2)});
      crack->SetComment("Трещина");
    }
    if (j % 4 == 0) {
      TAbstractItem* patch = PointObject(
          TSqDefectItem::kTag, {Axis.At(s0 + 30, 3), Axis.At(s0 + 34, 3), Axis.At(s0 + 34, 5), Axis.At(s0 + 30, 5)});
      patch->SetComment("Выбоина");
    }
  }

  void House(double s0, int side) {
    const double sg = Sign(side);
    const double a = s0 + Rnd.Range(2, 10);
    const double b = a + Rnd.Range(12, 26);
    const double front = kHouseOffset + Rnd.Range(0, 3), back = front + Rnd.Range(8, 14);
    auto* house =
        static_cast<THouseItem*>(PointObject(THouseItem::kTag, {Axis.At(a, sg * front), Axis.At(b, sg * front),
                                                                Axis.At(b, sg * back), Axis.At(a, sg * back)}));
    ++Houses;
    // Odd numbers on the left, even on the right.
    house->Address = "проспект Мира, " + std::to_string(2 * Houses - (side == 0 ? 1 : 0));
    if (Houses == 1) {
      house->SetComment("Школа № 7");
      house->SetComment2("кирпич, 3 этажа");
    } else if (Houses % 9 == 0) {
      house->SetComment("Жилой дом");
    }
  }

  // The main axis and the calc area span the whole street.
  void Finish(int sections) {
    const double end = sections * kDemoSectionLength;
    TAbstractItem* axis = NewItem(TAxisItem::kTag);
    for (int j = 0; j < sections; ++j) {
      AppendNew(axis, Axis.At(j * kDemoSectionLength, 0));
      AppendNew(axis, Axis.At((j + 0.5) * kDemoSectionLength, 0));
    }
    // A metre past the last section, so that it crosses the last dividing strip's end.
    AppendNew(axis, Axis.At(end + 1, 0));
    axis->SetComment("Основная ось");
    // It measures the dividing strips, which it runs along.
    static_cast<TAxisItem*>(axis)->TechFlags = "PasspSq";
    Street.SetMainAxis(axis);

    TAbstractItem* calc = NewItem(TCalcAreaItem::kTag);
    for (int j = 0; j <= sections; ++j) AppendNew(calc, Axis.At(j * kDemoSectionLength, kCalcOffset));
    for (int j = sections; j >= 0; --j) AppendNew(calc, Axis.At(j * kDemoSectionLength, -kCalcOffset));
    calc->SetComment("Область обсчета");
    AddDemoSheets(Street, [this](double s, double d) { return Axis.At(s, d); });
    AddDemoSymbols(Street, sections, [this](double s, double d) { return Axis.At(s, d); });
    AddDemoFaults(Street);

    const TXYZ mid = Axis.At(std::min(end, 200.0) / 2, 0);
    Street.ViewDef.CX = NarrowToFloat(mid.X);
    Street.ViewDef.CY = NarrowToFloat(mid.Y);
  }
};

}  // namespace

void MakeDemoStreet(TStreetStructure& street, int points, uint64_t seed) {
  const int sections = TDemoBuilder(street, seed).SectionsFor(std::clamp(points, 1, kDemoMaxPoints));
  TDemoBuilder(street, seed).Build(sections);
}

}  // namespace ulitsa
