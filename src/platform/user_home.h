// The user's home folder, for what must not depend on the environment being complete.
#pragma once

#include <filesystem>

namespace korvane {

// $HOME when it is given as an absolute path (home: its value, null when unset), else the home
// folder of the password database's entry for this user, else "/".
std::filesystem::path UserHomeFolder(const char* home);

}  // namespace korvane
