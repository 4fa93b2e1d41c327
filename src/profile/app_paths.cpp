#include "profile/app_paths.h"

#include <cstdlib>
#include <system_error>

#include "platform/log.h"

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
  else if (home && *home)
    config = std::filesystem::path(home) / ".config";
  const std::filesystem::path shared = (programFolder / SharedDataFromProgram).lexically_normal();
  return {config / "korvane", shared / "skins", true};
}

void UseDataFolders(const std::filesystem::path& programFolder) {
  const DataFolders folders = ChooseDataFolders(programFolder, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  SetDataFolders(folders);
  if (!folders.installed) return;
  std::error_code ec;
  std::filesystem::create_directories(folders.user, ec);
  if (ec) {
    LogFailure(Fault::System, "cannot create the settings folder", folders.user.string(), ec.value());
    return;
  }
  if (std::filesystem::exists(MacroFilePath, ec)) return;
  const std::filesystem::path defaults = SkinDirectory / "defMacro.dat";
  // copy_file refuses an existing target: a copy that raced ours leaves the user's file alone.
  if (!std::filesystem::copy_file(defaults, MacroFilePath, std::filesystem::copy_options::none, ec) && ec &&
      ec != std::errc::file_exists)
    LogFailure(Fault::System, "cannot copy the default macros " + defaults.string() + " to", MacroFilePath.string(),
               ec.value());
  else if (!ec)
    LogInfo("macro file " + MacroFilePath.string() + " made from " + defaults.string());
}

}  // namespace korvane
