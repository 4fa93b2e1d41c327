// Where the program lives. Its data folders follow from it (profile/app_paths.h): beside it when
// its folder holds skins/ (a build folder, an unpacked copy), otherwise an installation's shared
// data and the user's config folder.
#pragma once

#include <filesystem>

namespace korvane {

// The folder of the running executable (/proc/self/exe without its last part); empty when the
// link cannot be read, so that the data files are then looked for in the working folder.
std::filesystem::path ExecutableDirectory();

}  // namespace korvane
