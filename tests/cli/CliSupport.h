#pragma once
// Running the built ulitsa-cli in a temporary folder of each test, and reading what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "items/MarkingParams.h"
#include "support/Files.h"

namespace ulitsa::clitest {

namespace fs = std::filesystem;
using ulitsa::testing::ReadBytes;
using ulitsa::testing::ReadText;
using ulitsa::testing::WriteBytes;

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// "name: value" lines; the name runs to the first ": ".
inline std::map<std::string, std::string> ParseInfo(const std::string& text) {
  std::map<std::string, std::string> m;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find(": ");
    if (at == std::string::npos) {
      ADD_FAILURE() << "line without a value: " << line;
      continue;
    }
    EXPECT_TRUE(m.emplace(line.substr(0, at), line.substr(at + 2)).second) << "repeated: " << line;
  }
  return m;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ULITSA_CLI_PATH)) << ULITSA_CLI_PATH;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = fs::temp_directory_path() /
          ("ulitsa-cli-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  // The tool takes the default marking table from the data tree beside it; streets made here to compare
  // with its files are given the same one.
  static TLnParamArray ToolsMarkingTable() {
    return ReadLnRazmetFile(fs::path(ULITSA_SOURCE_DIR) / "data/DataFiles/Разметка/Default.LnRazmet");
  }

  // Runs the tool in the folder with the arguments as they stand (the shell splits them).
  TRun Run(const std::string& args, const std::string& stdoutTo = "out.txt") {
    const std::string cmd =
        "cd '" + Dir.string() + "' && '" + ULITSA_CLI_PATH + "' " + args + " >" + stdoutTo + " 2>err.txt";
    TRun r;
    int raw = std::system(cmd.c_str());
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = ReadText(Dir / "out.txt");
    r.Err = ReadText(Dir / "err.txt");
    return r;
  }

  fs::path Dir;
};

}  // namespace ulitsa::clitest
