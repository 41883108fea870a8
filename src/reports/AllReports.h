#pragma once
// Every kind report of the program among the kind reports, once (start-up, and the command line).

namespace ulitsa {

// Calls each report family's Register...Reports; a second call changes nothing.
void RegisterReports();

}  // namespace ulitsa
