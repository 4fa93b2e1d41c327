// A table case's description as its test name: GoogleTest takes letters, digits and underscores
// only, so everything else is dropped ("zh_CN.UTF-8 wins" -> "zhCNUTF8wins").
#pragma once

#include <cctype>
#include <string>

namespace korvane {

inline std::string CaseName(const char* what) {
  std::string name;
  for (const char* c = what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

}  // namespace korvane
