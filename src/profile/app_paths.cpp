#include "profile/app_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/ini/ini_file.h"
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
// mode. False after one logged line.
bool CreatePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    LogFailure(Fault::System, "cannot create the settings folder", partial.string(), errno);
    return false;
  }
  return true;
}

// Macro.dat from the skin's defaults, unless there is one: written as every settings file is
// (atomically, the user's alone), under the writers' lock, so that a copy racing ours or the
// user's own file is left alone.
void CopyDefaultMacros() {
  const std::filesystem::path defaults = SkinDirectory / "defMacro.dat";
  IniFileLock lock(MacroFilePath);
  std::error_code ec;
  if (!lock.Held() || std::filesystem::exists(MacroFilePath, ec)) return;
  std::string text;
  int error = 0;
  // A failed read is logged by the read.
  if (const IniRead read = ReadIniFile(defaults, text, error); read != IniRead::Read) {
    if (read == IniRead::Missing)
      LogFailure(Fault::System, "cannot copy the default macros to " + MacroFilePath.string() + " from", defaults.string(), error);
    return;
  }
  if (ReplaceIniFile(MacroFilePath, text)) LogInfo("macro file " + MacroFilePath.string() + " made from " + defaults.string());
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
  if (!folders.installed || !CreatePrivateFolders(folders.user)) return;
  CopyDefaultMacros();
}

}  // namespace korvane
