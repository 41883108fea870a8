/*
 * Turns numbers into text and back with std::to_chars and std::from_chars. Both parsers follow one
 * scheme: trim, drop one leading plus, then demand that the number uses up the whole rest.
 */
#include "base/Numbers.h"

#include <charconv>
#include <cmath>

namespace ulitsa {
namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}
}  // namespace

std::string FormatFloat(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatFixed(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // The buffer holds the 309 integer digits of the largest double and some decimals; a text that
  // still does not fit is given in the shortest form instead.
  if (r.ec != std::errc()) return FormatFloat(v);
  std::string s(buf, r.ptr);
  // -0.004 with two decimals comes out as "-0.00" and loses its sign; "-0.01" contains another
  // digit and keeps it.
  if (s == "-0" || (s.size() > 2 && s.rfind("-0.", 0) == 0 && s.find_first_not_of("0.", 1) == std::string::npos))
    s.erase(0, 1);  // "-0.00" reads as "0.00"
  return s;
}

std::string FormatFixedWidth(double v, int width, int decimals) {
  std::string s = FormatFixed(v, decimals);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::string FormatInt(int64_t v) { return std::to_string(v); }

std::optional<double> ParseFloat(std::string_view text) {
  std::string_view s = Trim(text);
  // std::from_chars accepts a minus sign but no plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // std::from_chars also reads "inf" and "nan", hence the separate test for a finite value.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // "12.0" stops at the point and "2147483648" is out of range; both give nullopt.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace ulitsa
