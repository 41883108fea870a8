#include "reports/AllReports.h"

#include "reports/AreaReports.h"
#include "reports/DesignReports.h"
#include "reports/LinearReports.h"
#include "reports/MarkingReports.h"
#include "reports/PointReports.h"
#include "reports/ZnakReports.h"

namespace ulitsa {

void RegisterReports() {
  // Registering again replaces a report by its key, so repeated calls leave one entry each.
  RegisterAreaReports();
  RegisterLinearReports();
  RegisterMarkingReports();
  RegisterPointReports();
  RegisterDesignReports();
  RegisterZnakReports();
}

}  // namespace ulitsa
