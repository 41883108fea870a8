#pragma once
// The passport checks: topological faults of a street plan listed as report tables, each row carrying the
// item at fault with its contour's selected vertex set to the place of the fault.
#include <string>
#include <vector>

#include "reports/ReportList.h"

namespace ulitsa {

class TStreetStructure;

enum class TPasspCheck { Connections, NearContour, CurbSplit, CurbUnjoined, DuplicateLines };

struct TPasspCheckDef {
  TPasspCheck Check;
  std::string Button;  // the button of the checks window
  std::string Title;   // the title of its table
  std::string Key;     // the command-line name
};
// In the order of the window's buttons.
const std::vector<TPasspCheckDef>& PasspCheckDefs();
const TPasspCheckDef* FindPasspCheck(const std::string& key);

inline constexpr char kPasspChecksTitle[] = "Дисциплина";
// "Выводить сообщений": 10, 100 or every finding.
inline constexpr int kNoRowLimit = 2147483647;
inline constexpr int kRowLimits[3] = {10, 100, kNoRowLimit};

// The check's findings, at most about `limit` rows (the points-near-a-contour check stops at the limit,
// the others after the row that exceeds it).
TReportList RunPasspCheck(TStreetStructure& street, TPasspCheck check, int limit = kNoRowLimit);

}  // namespace ulitsa
