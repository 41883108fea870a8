#pragma once
// The database tests' own server (DatabaseTestMain.cpp).
#include <string>

namespace ulitsa::testing {

class TTestServer {
 public:
  TTestServer();
  ~TTestServer();
  // A connection string for one of the server's logins: ulitsa_admin (superuser), surveyor_a and surveyor_b
  // (editors), gis_user (reader).
  std::string Connection(const std::string& user, const std::string& database) const;
  // Stops the server at once, as a crash would, and starts it again on the same data.
  void Kill() const;
  void Restart() const;

 private:
  std::string Dir;
};

TTestServer& Server();

}  // namespace ulitsa::testing
