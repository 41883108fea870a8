#pragma once
// The services that the modules of a plan view reach the user and the rest of the program through,
// gathered in one object: the main window builds it once, with its windows behind the interfaces, and
// hands it to the modules' constructors; tests fill it with scripted answers. An unset member leaves the
// commands that need it doing nothing.
#include <functional>
#include <string>

#include "reports/ReportTables.h"

namespace ulitsa {

class IInputDialogs;

struct TPlanServices {
  // The value dialogs.
  IInputDialogs* Dialogs = nullptr;
  // A report in a table window of its own.
  TReportViewer ShowReport;
  // An error of an event that no caller is there to take (a widget's click).
  std::function<void(const std::string&)> ReportError;
};

}  // namespace ulitsa
