#pragma once
// Number texts with "." as the decimal separator, whatever the locale says.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulitsa {

// Shortest text that reads back as the same double ("0.05", "1", "123456.789").
std::string FormatFloat(double v);
// Fixed number of decimals ("%.2f" without the locale).
std::string FormatFixed(double v, int decimals);
// printf-like "%W.Df": at least `width` characters, padded with blanks on the left.
std::string FormatFixedWidth(double v, int width, int decimals);
std::string FormatInt(int64_t v);
// Surrounding blanks are ignored; anything else that is not a whole number gives nullopt.
// ParseFloat accepts only finite values.
std::optional<double> ParseFloat(std::string_view text);
std::optional<int32_t> ParseInt(std::string_view text);

}  // namespace ulitsa
