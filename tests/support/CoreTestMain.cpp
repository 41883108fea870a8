// The main function of the core tests: the kinds are registered as the program registers them.
#include <gtest/gtest.h>

#include "exchange/SubLayerFile.h"
#include "items/AllKinds.h"

int main(int argc, char** argv) {
  ulitsa::RegisterAllKinds();
  ulitsa::RegisterExchange();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
