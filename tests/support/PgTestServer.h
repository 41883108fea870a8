#pragma once
// A PostgreSQL server with PostGIS of the tests' own, in a scratch folder (scripts/pg-test-server): reached
// only by its socket folder, never a server that the environment names. Its logins: ulitsa_admin
// (superuser), surveyor_a and surveyor_b (editors), gis_user (reader); databases are made from
// streets_template, which holds PostGIS.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ulitsa::testing {

class TPgTestServer {
 public:
  TPgTestServer() {
    char tmpl[] = "/tmp/ulitsa-pg-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no scratch folder for the test server");
    Dir = tmpl;
    Script("start " + Dir);
  }
  ~TPgTestServer() {
    try {
      Script("stop " + Dir);
    } catch (...) {}
  }
  TPgTestServer(const TPgTestServer&) = delete;
  TPgTestServer& operator=(const TPgTestServer&) = delete;

  std::string Connection(const std::string& user, const std::string& database) const {
    return "host=" + Dir + "/sock port=5432 user=" + user + " dbname=" + database;
  }
  // Stops the server at once, as a crash would; Restart starts it again on the same data.
  void Kill() const { Script("kill " + Dir); }
  void Restart() const { Script("restart " + Dir); }

 private:
  static std::string Script(const std::string& args) {
    const std::string command = std::string(ULITSA_SOURCE_DIR) + "/scripts/pg-test-server " + args;
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("pg-test-server " + args + " failed");
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (pclose(p) != 0) throw std::runtime_error("pg-test-server " + args + " failed");
    return out;
  }

  std::string Dir;
};

}  // namespace ulitsa::testing
