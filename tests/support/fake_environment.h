// The process environment as a test sets it: the language choice reads its variables through a
// plain function pointer, so the stand-in is one table for the whole test program.
#pragma once

#include <map>
#include <string>

namespace korvane {

// The variables a test has set; a test clears it when it is done.
inline std::map<std::string, std::string> FakeEnvironment;

// Reads FakeEnvironment as std::getenv reads the real one: nullptr for an unset variable.
inline const char* LookUpFakeEnvironment(const char* name) {
  auto it = FakeEnvironment.find(name);
  return it == FakeEnvironment.end() ? nullptr : it->second.c_str();
}

}  // namespace korvane
