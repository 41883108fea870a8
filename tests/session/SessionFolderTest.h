#pragma once
// Tests of the session that write files: a folder of their own under the temporary folder (removed before
// and after), a settings store of their own and a holder UI that answers as scripted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "session/AnsweringHolderUi.h"
#include "session/Settings.h"

namespace ulitsa::testing {

class TSessionFolderTest : public ::testing::Test {
 protected:
  explicit TSessionFolderTest(const std::string& prefix) {
    Root = std::filesystem::temp_directory_path() /
           (prefix + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root);
  }
  ~TSessionFolderTest() override { std::filesystem::remove_all(Root); }

  TScopedSettingsStore Settings;
  std::filesystem::path Root;
  TAnsweringHolderUi Ui;
};

}  // namespace ulitsa::testing
