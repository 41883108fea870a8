#pragma once
// Builds file bytes by hand, field by field, the way the file layouts are written down, so that tests do
// not depend on our own writer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1251.h"

namespace ulitsa::testing {

class TBytes {
 public:
  TBytes& Ident(const char* s8) {
    Raw(s8, 8);
    return *this;
  }
  TBytes& I32(int32_t v) { return Pod(v); }
  TBytes& F32(float v) { return Pod(v); }
  TBytes& F64(double v) { return Pod(v); }
  TBytes& Byte(uint8_t v) { return Pod(v); }
  // int32 byte count + Windows-1251 bytes of a UTF-8 text.
  TBytes& Str(const std::string& utf8) {
    std::string b = Utf8ToCp1251(utf8);
    I32(static_cast<int32_t>(b.size()));
    return Raw(b.data(), b.size());
  }
  TBytes& Raw(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    Data.insert(Data.end(), c, c + n);
    return *this;
  }
  TBytes& Add(const TBytes& other) { return Raw(other.Data.data(), other.Data.size()); }
  std::vector<uint8_t> Data;

 private:
  template <class T>
  TBytes& Pod(T v) {
    return Raw(&v, sizeof v);
  }
};

}  // namespace ulitsa::testing
