#include "profile/app_paths.h"

namespace korvane {

std::filesystem::path AppDirectory;
std::filesystem::path SkinDirectory;
std::filesystem::path ConfigFilePath;
std::filesystem::path MacroFilePath;

void SetAppDirectory(const std::filesystem::path& directory) {
  AppDirectory = directory;
  SkinDirectory = directory / "skins";
  ConfigFilePath = directory / "config.ini";
  MacroFilePath = directory / "Macro.dat";
}

}  // namespace korvane
