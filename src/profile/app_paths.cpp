#include "profile/app_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/user_home.h"

namespace korvane {

std::filesystem::path AppDirectory;
std::filesystem::path SkinDirectory;
std::filesystem::path ConfigFilePath;
std::filesystem::path MacroFilePath;
std::filesystem::path DeviceFilePath;

namespace {

// From the installation's bin folder to its share/korvane (relative), or share/korvane itself
// when the installation was configured with absolute folders; set by the build.
constexpr char SharedDataFromProgram[] = KORVANE_DATA_FROM_BINDIR;

// Creates folder and its missing parents for the user alone (0700); existing folders keep their
// mode. A failure is logged once, at the first folder that could not be made.
void CreatePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    LogFailure(Fault::System, "cannot create the settings folder", partial.string(), errno);
    return;
  }
}

}  // namespace

void SetDataFolders(const DataFolders& folders) {
  AppDirectory = folders.user;
  SkinDirectory = folders.skins;
  ConfigFilePath = folders.user / "config.ini";
  MacroFilePath = folders.user / "Macro.dat";
  DeviceFilePath = folders.user / "device.ini";
}

void SetAppDirectory(const std::filesystem::path& directory) { SetDataFolders({directory, directory / "skins", false}); }

DataFolders ChooseDataFolders(const std::filesystem::path& programFolder, const char* xdgConfigHome, const char* home) {
  std::error_code ec;
  if (std::filesystem::is_directory(programFolder / "skins", ec)) return {programFolder, programFolder / "skins", false};
  std::filesystem::path config;
  if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
    config = xdgConfigHome;
  else
    config = UserHomeFolder(home) / ".config";
  const std::filesystem::path shared = (programFolder / SharedDataFromProgram).lexically_normal();
  return {config / "korvane", shared / "skins", true};
}

void UseDataFolders(const std::filesystem::path& programFolder) {
  const DataFolders folders = ChooseDataFolders(programFolder, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  SetDataFolders(folders);
  if (folders.installed) CreatePrivateFolders(folders.user);
}

}  // namespace korvane
