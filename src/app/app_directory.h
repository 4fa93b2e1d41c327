// Where the program lives: config.ini, Macro.dat and skins/ sit beside the executable, so that a
// build folder or an unpacked folder is a complete, portable installation.
#pragma once

#include <filesystem>

namespace korvane {

// The folder of the running executable (/proc/self/exe without its last part); empty when the
// link cannot be read, so that the data files are then looked for in the working folder.
std::filesystem::path ExecutableDirectory();

}  // namespace korvane
