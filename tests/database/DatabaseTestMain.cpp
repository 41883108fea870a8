// The main function of the database tests: a server of their own (support/PgTestServer.h), started before the
// first test and stopped after the last.
#include <gtest/gtest.h>

#include "database/DatabaseTestServer.h"
#include "items/AllKinds.h"

namespace ulitsa::testing {

TPgTestServer& Server() {
  static TPgTestServer server;
  return server;
}

}  // namespace ulitsa::testing

int main(int argc, char** argv) {
  ulitsa::RegisterAllKinds();
  ::testing::InitGoogleTest(&argc, argv);
  ulitsa::testing::Server();
  return RUN_ALL_TESTS();
}
