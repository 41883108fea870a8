/*
 * Splits and joins the lines of a text and folds letter case for comparisons, working directly on
 * the UTF-8 bytes.
 */
#include "base/Text.h"

#include <cstdint>

namespace ulitsa {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is one break of two bytes, so "a\r\n\r\nb" gives "a", an empty line and "b".
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string Utf8LowerCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b + ('a' - 'A'));
      continue;
    }
    // Of the bytes above ASCII just the lead of a two-byte sequence goes on; longer sequences pass
    // byte by byte unchanged.
    if ((b & 0xE0) != 0xC0 || i + 1 >= out.size()) continue;
    unsigned char n = static_cast<unsigned char>(out[i + 1]);
    if ((n & 0xC0) != 0x80) continue;
    char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | (n & 0x3F);
    // The lead byte may change along with the second one: Ё is D0 81, U+0401; adding 0x50 gives
    // U+0451, which is D1 91.
    char32_t lower = c;
    if (c >= 0x0410 && c <= 0x042F)
      lower = c + 0x20;  // А-Я
    else if (c >= 0x0400 && c <= 0x040F)
      lower = c + 0x50;  // Ѐ-Џ, Ё among them
    else if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
      lower = c + 0x20;  // Latin-1 capitals
    // Every lower-case letter above is below U+0800, so it keeps its two bytes.
    out[i] = static_cast<char>(0xC0 | (lower >> 6));
    out[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
    // Steps over the continuation byte, which has been dealt with.
    ++i;
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) { return Utf8LowerCase(a) == Utf8LowerCase(b); }

}  // namespace ulitsa
