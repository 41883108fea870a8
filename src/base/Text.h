#pragma once
// Small helpers for UTF-8 texts.
#include <string>
#include <string_view>
#include <vector>

namespace ulitsa {

// The lines of a text as a list keeps them: CR LF, LF or CR end a line; a last line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Each line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Lower case of UTF-8 text for Latin and Cyrillic letters (А-Я, Ё, Ѐ-Џ); everything else as it stands.
std::string Utf8LowerCase(std::string_view text);
// Equal with letter case ignored, in the sense of Utf8LowerCase.
bool SameText(std::string_view a, std::string_view b);

}  // namespace ulitsa
