#pragma once
// The program's UTF-8 texts as Qt strings.
#include <QString>

#include <string>

namespace ulitsa {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace ulitsa
