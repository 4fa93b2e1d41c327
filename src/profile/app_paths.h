// Where the program finds its data: everything lives beside the executable, as a portable folder.
// Set once at start-up, before any worker thread runs, and only read afterwards.
#pragma once

#include <filesystem>

namespace korvane {

extern std::filesystem::path AppDirectory;
extern std::filesystem::path SkinDirectory;   // AppDirectory/skins
extern std::filesystem::path ConfigFilePath;  // AppDirectory/config.ini
extern std::filesystem::path MacroFilePath;   // AppDirectory/Macro.dat

// Sets AppDirectory and the three paths built from it.
void SetAppDirectory(const std::filesystem::path& directory);

}  // namespace korvane
