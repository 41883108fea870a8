#pragma once
// Helpers of the exchange tests: a scratch folder of each test, a command's output, and a GDAL dataset
// opened for reading (items are made with Make, items/AreaTestSupport.h).
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "items/AreaTestSupport.h"
#include "model/StreetStructure.h"

namespace ulitsa::testing {

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = std::filesystem::temp_directory_path() /
          ("ulitsa-exchange-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

// The standard output (and error, with `withErrors`) of a shell command, and its exit status.
struct TCommandOutput {
  int Status = -1;
  std::string Text;
};
inline TCommandOutput RunCommand(const std::string& command, bool withErrors = true) {
  TCommandOutput out;
  FILE* p = ::popen((command + (withErrors ? " 2>&1" : "")).c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.Text.append(buf, n);
  out.Status = ::pclose(p);
  return out;
}

inline std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// A vector dataset opened read-only through GDAL, closed on destruction.
class TOgrRead {
 public:
  explicit TOgrRead(const std::filesystem::path& path) {
    GDALAllRegister();
    Ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  }
  ~TOgrRead() {
    if (Ds) GDALClose(Ds);
  }
  TOgrRead(const TOgrRead&) = delete;
  TOgrRead& operator=(const TOgrRead&) = delete;
  bool Ok() const { return Ds != nullptr; }
  GDALDatasetH Dataset() const { return Ds; }
  OGRLayerH Layer(int i) const { return GDALDatasetGetLayer(Ds, i); }
  OGRLayerH Layer(const std::string& name) const { return GDALDatasetGetLayerByName(Ds, name.c_str()); }

 private:
  GDALDatasetH Ds = nullptr;
};

}  // namespace ulitsa::testing
