/*
 * Turns indices 0 to 2 into tab icons: 2 reads :/icons/tabs/02.svg.
 */
#include "gui/StreetTabIcons.h"

#include "gui/ProjectIcons.h"

namespace ulitsa {

QIcon StreetTabIcon(int image) {
  if (image < 0 || image > 2) return {};
  return ProjectIcon(IconResource("tabs", image), 16);
}

}  // namespace ulitsa
