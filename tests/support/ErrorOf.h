#pragma once
// The message of the error a call raises; empty when it raises none.
#include <functional>
#include <string>

#include "base/Error.h"

namespace ulitsa::testing {

inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EUlitsaError& e) {
    return e.what();
  }
  return "";
}

}  // namespace ulitsa::testing
