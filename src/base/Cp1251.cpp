/*
 * Converts text between UTF-8 and Windows-1251 bytes and decides which of the two a text file
 * holds. Both directions rest on kHigh: Utf8Forms expands it into ready byte sequences for the way
 * to UTF-8, and ReverseTable inverts it for the way back. Each derived table is built on first use
 * and only read afterwards. The converters that answer a string return pure ASCII text unchanged
 * and start the real work at the first byte above 0x7F.
 */
#include "base/Cp1251.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace ulitsa {
namespace {

// Code points of bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
    0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
    0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The UTF-8 form of each of the bytes 0x80..0xFF: its length, then up to three bytes.
struct TUtf8Forms {
  // Form[i] belongs to byte 0x80 + i. Byte 0xC0 (i = 64) stands for U+0410, so its entry is 2,
  // 0xD0, 0x90, 0. Four chars are enough because no entry of kHigh reaches U+10000.
  std::array<std::array<char, 4>, 128> Form{};
  TUtf8Forms() {
    for (size_t i = 0; i < kHigh.size(); ++i) {
      std::string u;
      AppendUtf8(u, kHigh[i]);
      Form[i][0] = static_cast<char>(u.size());
      for (size_t k = 0; k < u.size(); ++k) Form[i][k + 1] = u[k];
    }
  }
};
const TUtf8Forms& Utf8Forms() {
  // The language runs this initialisation once, even when several threads arrive here together.
  static const TUtf8Forms forms;
  return forms;
}

// Codes of the characters below U+0500 (Cyrillic and Latin-1 signs) straight from a table; the few others
// (dashes, quotes, the euro and number signs) from a map.
constexpr char32_t kTableEnd = 0x500;
struct TReverse {
  std::array<unsigned char, kTableEnd> Low{};
  std::unordered_map<char32_t, unsigned char> High;
  TReverse() {
    // Code points below kTableEnd that Windows-1251 lacks keep this '?', so a lookup in Low needs
    // no separate test for a missing character.
    Low.fill('?');
    for (char32_t c = 0; c < 0x80; ++c) Low[c] = static_cast<unsigned char>(c);
    for (size_t i = 0; i < kHigh.size(); ++i) {
      const auto code = static_cast<unsigned char>(0x80 + i);
      if (kHigh[i] < kTableEnd)
        Low[kHigh[i]] = code;
      else
        High.emplace(kHigh[i], code);
    }
  }
};
const TReverse& ReverseTable() {
  static const TReverse table;
  return table;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  if (ascii == bytes.size()) return std::string(bytes);
  // Three bytes for each byte from the first non-ASCII one on is the most that can be needed; the
  // resize at the end cuts off the surplus.
  std::string out(ascii + (bytes.size() - ascii) * 3, '\0');
  std::memcpy(out.data(), bytes.data(), ascii);
  char* o = out.data() + ascii;
  const TUtf8Forms& forms = Utf8Forms();
  for (size_t i = ascii; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
    } else {
      const auto& f = forms.Form[b - 0x80];
      const auto n = static_cast<size_t>(f[0]);
      // The fixed copy needs room for three bytes even when the form has two. As o moves by at
      // most three per input byte, the last copy still ends inside out.
      std::memcpy(o, f.data() + 1, 3);  // the form's bytes beyond n are overwritten next
      o += n;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

char32_t Cp1251CodePoint(uint8_t code) { return code < 0x80 ? code : kHigh[code - 0x80]; }

uint8_t Cp1251Code(char32_t c) {
  const TReverse& rev = ReverseTable();
  if (c < kTableEnd) return rev.Low[c];
  const auto it = rev.High.find(c);
  return it == rev.High.end() ? static_cast<uint8_t>('?') : it->second;
}

// The caller must pass i below s.size(), since s[i] is read unchecked. On a failure i moves by one
// byte only, so the bytes after a bad lead are looked at again by the next call: a cut-short E2 82
// gives U+FFFD twice.
char32_t NextUtf8(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  // The leading one bits of b tell how many continuation bytes follow: 0xD0 starts with 110, so
  // one; 0xE2 starts with 1110, so two. A stray continuation byte such as 0x90 matches no pattern
  // and gives -1.
  const int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes. D0 90 then gives 0x10 << 6 | 0x10 = 0x410.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto nb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((nb & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = c << 6 | (nb & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

uint8_t NextCp1251Code(std::string_view s, size_t& i) {
  // Has to be read before NextUtf8 moves i past this byte.
  const bool ascii = static_cast<unsigned char>(s[i]) < 0x80;
  const char32_t c = NextUtf8(s, i);
  // A longer sequence standing for an ASCII character (an overlong form) is no valid UTF-8.
  return ascii || c >= 0x80 ? Cp1251Code(c) : static_cast<uint8_t>('?');
}

size_t Utf8ToCp1251(std::string_view s, char* out) {
  const TReverse& rev = ReverseTable();
  char* o = out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
      ++i;
    } else if (b >= 0xC2 && b <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      // Two bytes (Cyrillic among them): never an overlong form, and below U+0800, so in the table or '?'.
      const char32_t c = static_cast<char32_t>(b & 0x1F) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
      *o++ = static_cast<char>(c < kTableEnd ? rev.Low[c] : '?');
      i += 2;
    } else {
      *o++ = static_cast<char>(NextCp1251Code(s, i));
    }
  }
  return static_cast<size_t>(o - out);
}

std::string Utf8ToCp1251(std::string_view s) {
  size_t ascii = 0;
  while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
  if (ascii == s.size()) return std::string(s);
  std::string out(s.size(), '\0');
  std::memcpy(out.data(), s.data(), ascii);
  // The inner call sees the text from its first non-ASCII byte on and writes behind the prefix
  // already copied; its count then trims the string. "Да!" takes five bytes in UTF-8 and ends as
  // three.
  out.resize(ascii + Utf8ToCp1251(s.substr(ascii), out.data() + ascii));
  return out;
}

bool IsWellFormedUtf8(std::string_view s) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = byte(i);
    size_t n = 0;                        // continuation bytes
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the first of them
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      // Narrowing the first continuation byte is what refuses overlong forms (E0 80, F0 80),
      // surrogates (ED A0) and values beyond U+10FFFF (F4 90); the later bytes need just the plain
      // 10xxxxxx test.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // s.size() - i is at least 1 here, so it cannot wrap. A two-byte lead at the very end gives 1
    // >= 1 and fails.
    if (n >= s.size() - i) return false;  // cut short
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char b = byte(i + k);
      if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

// The mark is tested first, and text that carries it is not examined further. Windows-1251 "Да" is
// C4 E0: C4 asks for a continuation byte and E0 is none, so the text goes through Cp1251ToUtf8.
std::string TextFileToUtf8(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) return std::string(bytes.substr(kBom.size()));
  return IsWellFormedUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

}  // namespace ulitsa
