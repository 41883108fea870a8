#pragma once
// The one exception type of Ulitsa: a message text. Readers name themselves in it.
#include <stdexcept>
#include <string>

namespace ulitsa {

class EUlitsaError : public std::runtime_error {
 public:
  explicit EUlitsaError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ulitsa
