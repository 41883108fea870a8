#pragma once
// Windows-1251 at the file boundary; UTF-8 everywhere inside the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulitsa {

// Every byte maps to a distinct code point, so bytes -> UTF-8 -> bytes is lossless
// (the byte 0x98, unassigned in Windows-1251, maps to U+0098).
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters Windows-1251 cannot hold become '?'. Invalid UTF-8 bytes become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// The same into `out`, which has room for utf8.size() bytes (a character never takes fewer bytes in
// UTF-8); answers the number of bytes written.
size_t Utf8ToCp1251(std::string_view utf8, char* out);

// The Unicode character of each of the 256 Windows-1251 codes.
char32_t Cp1251CodePoint(uint8_t code);
// The code of one Unicode character, '?' when Windows-1251 lacks it.
uint8_t Cp1251Code(char32_t c);
// Decodes the UTF-8 character at s[i], advancing i; U+FFFD for a byte that starts no valid character.
char32_t NextUtf8(std::string_view s, size_t& i);
// The Windows-1251 code of the UTF-8 character at s[i], advancing i, as Utf8ToCp1251 converts it.
uint8_t NextCp1251Code(std::string_view s, size_t& i);

// Well-formed UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF (a Windows-1251 text with
// Cyrillic letters seldom is).
bool IsWellFormedUtf8(std::string_view s);
// The bytes of a text file as UTF-8: without a byte order mark, text that is not well-formed UTF-8 is
// taken for Windows-1251.
std::string TextFileToUtf8(std::string_view bytes);

}  // namespace ulitsa
