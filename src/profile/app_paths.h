// Where the program finds its data. Two layouts:
//
//   layout      when                                     skin (SkinDirectory)    config.ini, Macro.dat,
//                                                                                device.ini (AppDirectory)
//   portable    the program's folder holds skins/        <program>/skins         <program>
//               (the build folder, an unpacked copy)
//   installed   otherwise (bin/ of an installation)      <prefix>/share/korvane  $XDG_CONFIG_HOME/korvane,
//                                                        /skins                  default ~/.config/korvane
//
// The installed layout finds share/korvane relative to the program's folder, so that an
// installation works wherever it was unpacked (a package, a staging folder). Set once at
// start-up, before any worker thread runs, and only read afterwards.
#pragma once

#include <filesystem>

namespace korvane {

extern std::filesystem::path AppDirectory;    // the user's files; the file choosers start here
extern std::filesystem::path SkinDirectory;   // the skin, the config.ini template, defMacro.dat
extern std::filesystem::path ConfigFilePath;  // AppDirectory/config.ini
extern std::filesystem::path MacroFilePath;   // AppDirectory/Macro.dat
extern std::filesystem::path DeviceFilePath;  // AppDirectory/device.ini (the mouse's identity pair)

// The portable layout in directory: AppDirectory = directory, SkinDirectory = directory/skins.
void SetAppDirectory(const std::filesystem::path& directory);

struct DataFolders {
  std::filesystem::path user;   // becomes AppDirectory
  std::filesystem::path skins;  // becomes SkinDirectory
  bool installed = false;
};

// The layout for a program in programFolder, given $XDG_CONFIG_HOME and $HOME (null: unset). An
// XDG_CONFIG_HOME that is empty or relative is ignored, as the XDG base directory rules say; a
// HOME that is unset, empty or relative gives way to the password database's home folder
// (user_home.h), so the folder never depends on where the program was started.
DataFolders ChooseDataFolders(const std::filesystem::path& programFolder, const char* xdgConfigHome, const char* home);

// The paths above from folders.
void SetDataFolders(const DataFolders& folders);

// ChooseDataFolders with this process's environment, then the paths above set from it. Installed,
// the user's folder is created when missing (0700, with any missing parent; an existing folder
// keeps its mode); a failure is logged, and start-up goes on with what it finds. Its files come
// later, once the language has chosen the skin: config.ini and Macro.dat are made by start-up
// from the templates of that skin.
void UseDataFolders(const std::filesystem::path& programFolder);

}  // namespace korvane
