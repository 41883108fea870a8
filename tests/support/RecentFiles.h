#pragma once
// The streets holder's stored list of recent files, as the tests of opening and saving read it back.
#include <string>
#include <vector>

#include "session/Settings.h"

namespace ulitsa::testing {

inline std::vector<std::string> StoredRecentFiles() {
  std::vector<std::string> list;
  RegReadStrings(regkeys::StreetsHolderModule, regkeys::RecentFiles, list);
  return list;
}

}  // namespace ulitsa::testing
