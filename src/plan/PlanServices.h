#pragma once
// The services that the modules of a plan view reach the user and the rest of the program through,
// gathered in one object: the main window builds it once, with its windows behind the interfaces, and
// hands it to the modules' constructors; tests fill it with scripted answers. An unset member leaves the
// commands that need it doing nothing.
#include "reports/ReportTables.h"

namespace ulitsa {

struct TPlanServices {
  // A report in a table window of its own.
  TReportViewer ShowReport;
};

}  // namespace ulitsa
