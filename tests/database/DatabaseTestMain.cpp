// The main function of the database tests: a PostgreSQL server with PostGIS of their own, started in a
// scratch folder before the first test and stopped after the last (scripts/pg-test-server). The tests reach
// that server alone, by its socket folder: never a server that the environment names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "database/DatabaseTestServer.h"
#include "items/AllKinds.h"

namespace ulitsa::testing {

namespace {

std::string RunScript(const std::string& args) {
  const std::string command = std::string(ULITSA_SOURCE_DIR) + "/scripts/pg-test-server " + args;
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (pclose(p) != 0) throw std::runtime_error("pg-test-server " + args + " failed");
  return out;
}

}  // namespace

TTestServer::TTestServer() {
  char tmpl[] = "/tmp/ulitsa-pg-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("no scratch folder for the test server");
  Dir = tmpl;
  RunScript("start " + Dir);
}

TTestServer::~TTestServer() {
  try {
    RunScript("stop " + Dir);
  } catch (...) {}
}

std::string TTestServer::Connection(const std::string& user, const std::string& database) const {
  return "host=" + Dir + "/sock port=5432 user=" + user + " dbname=" + database;
}

void TTestServer::Kill() const { RunScript("kill " + Dir); }
void TTestServer::Restart() const { RunScript("restart " + Dir); }

TTestServer& Server() {
  static TTestServer server;
  return server;
}

}  // namespace ulitsa::testing

int main(int argc, char** argv) {
  ulitsa::RegisterAllKinds();
  ::testing::InitGoogleTest(&argc, argv);
  ulitsa::testing::Server();
  return RUN_ALL_TESTS();
}
