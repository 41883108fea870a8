#pragma once
// Windows-1251 at the file boundary; UTF-8 everywhere inside the program.
#include <string>
#include <string_view>

namespace ulitsa {

// Every byte maps to a distinct code point, so bytes -> UTF-8 -> bytes is lossless
// (the byte 0x98, unassigned in Windows-1251, maps to U+0098).
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters Windows-1251 cannot hold become '?'. Invalid UTF-8 bytes become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace ulitsa
