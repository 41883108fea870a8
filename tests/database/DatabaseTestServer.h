#pragma once
// The database tests' one server for the whole run (DatabaseTestMain.cpp).
#include "support/PgTestServer.h"

namespace ulitsa::testing {

TPgTestServer& Server();

}  // namespace ulitsa::testing
