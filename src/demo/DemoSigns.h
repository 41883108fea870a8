#pragma once
// The plates of the demo street's signs.
namespace ulitsa {

class TZnakItem;

// Gives the sign of the `index`-th signed section its support and plates: a pedestrian crossing with
// "Дети" under it, a speed limit with its time plate, a main road alone, and a no-stopping sign with its
// zone and direction plates, in turn. Plates name pictures of the sign library.
void AddDemoSignPlates(TZnakItem& sign, int index);

}  // namespace ulitsa
