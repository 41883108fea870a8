#pragma once
// The images of the street tabs, from the icon set (tabs/NN): a sheet of paper, blank for a street nobody
// has touched, written on for a saved street, written on with a red mark for unsaved changes.
#include <QIcon>

namespace ulitsa {

// The tab images by the street holder's index: 0 a pristine street, 1 a saved one, 2 unsaved changes;
// another index gives an empty icon.
QIcon StreetTabIcon(int image);

}  // namespace ulitsa
