// The GUI tests need a QApplication; they run under a virtual X server. Listing the tests (which the build
// does to register them) needs no display, so it makes no application.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

#include "exchange/SubLayerFile.h"
#include "items/AllKinds.h"

int main(int argc, char** argv) {
  bool listOnly = false;
  for (int i = 1; i < argc; ++i) listOnly = listOnly || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  std::unique_ptr<QApplication> app;
  if (!listOnly) app = std::make_unique<QApplication>(argc, argv);
  ulitsa::RegisterAllKinds();
  ulitsa::RegisterExchange();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
