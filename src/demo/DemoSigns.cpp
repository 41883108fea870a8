/*
 * Fills a sign with a support and one to three plates, picked from fixed sets by the index's
 * remainder, so the same index gives the same sign.
 */
#include "demo/DemoSigns.h"

#include <initializer_list>
#include <utility>

#include "items/ZnakItem.h"

namespace ulitsa {

void AddDemoSignPlates(TZnakItem& sign, int index) {
  struct TPlate {
    const char* Name;
    double Below;  // metres under the first plate's centre
  };
  static const std::initializer_list<TPlate> kSets[] = {
      {{"G2004_5-19-1.emf", 0}, {"G2004_1-23.emf", 2.2}},
      {{"G2004_3-24.emf", 0}, {"G2004_8-5-4.emf", 1.6}},
      {{"G2004_2-1.emf", 0}},
      {{"G2004_3-27.emf", 0}, {"G2004_8-2-1.emf", 1.6}, {"G2004_8-3-1.emf", 2.7}},
  };
  // Runs parallel to kSets: both are read with k, so they need four entries each.
  static const char* const kSupports[] = {"Стойка", "Опора освещения", "Стойка", "Консоль"};
  const int k = index % 4;
  sign.SupportKind = kSupports[k];
  TNamedMetafileLib* lib = SignLibraryIfAvailable();
  for (const TPlate& p : kSets[k]) {
    TEmfSubItem& plate = sign.AddPlate();
    plate.SetLibName(p.Name, lib);
    plate.Origin = {0, -p.Below, 0};
    // 2.2 for the top plate, 2.6 for those below it. Index 4 takes set 0: origins at 0 and -2.2,
    // anchors 2.2 and 2.6, and both get the status, as 4 % 3 is 1.
    plate.AnchorHeight = static_cast<float>(2.2 + 0.4 * (p.Below > 0));
    if (index % 3 == 1) plate.Status = "проектируемый";
  }
  sign.CurrentPlate = -1;
}

}  // namespace ulitsa
