#pragma once
// The marking symbols and the calculation area over part of the demo street, and the faults laid on it on
// purpose so that the passport checks have something to find.
#include <functional>

#include "geom/VectorMath.h"

namespace ulitsa {

class TStreetStructure;

// Arrows in the lanes, a zebra across the street and an island before it, a zigzag by every bus stop, and
// a calculation area over the first two sections. `at(s, d)` is the street point at chainage s, d metres
// left of the axis.
void AddDemoSymbols(TStreetStructure& street, int sections, const std::function<TXYZ(double s, double d)>& at);

// The faults, each found by a check (the check's table says so):
// - a manhole set on a vertex of the first street curb, which its roadway and sidewalk share ("Нетипичные
//   присоединения точек": Колодец&Проезжая часть;Тротуар;Борт;Колодец;);
// - the first street curb's first two edges drawn twice, as a second curb over the same points
//   ("Дубликаты линий": Дублирующее ребро борта);
// - a vertex put into the back edge of the first lawn that runs along a fence, 5 cm off the fence (Ограждение) and not
//   one of its points ("Неприсоединенные точки близко к контуру": Газон & Ограждение).
// A curb joined to nothing is not among them: every curb of the demo street borders a sidewalk.
void AddDemoFaults(TStreetStructure& street);

}  // namespace ulitsa
