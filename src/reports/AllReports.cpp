#include "reports/AllReports.h"

#include "reports/LinearReports.h"

namespace ulitsa {

void RegisterReports() {
  // Registering again replaces a report by its key, so repeated calls leave one entry each.
  RegisterLinearReports();
}

}  // namespace ulitsa
