// config.ini made from the factory settings file that ships beside the skin (skins/config.ini,
// refreshed with every installation like skins/defMacro.dat), before start-up first reads it:
//
//   config.ini                         what happens
//   missing                            a copy of the template
//   read whole, no profile in          kept aside as config.ini.damaged-YYYYMMDD-HHMMSS (nothing
//   [Config1]..[Config5]               is lost), then a copy of the template; the user is told
//   holds a profile                    left alone
//   cannot be read (no right, an I/O   left alone: the load that follows reads the factory
//   error, no regular file, too large) values and tells the user why
//
// The check and the replacement hold the writers' lock of the folder (ini_file.h), and the copy
// is a new file of the user's alone (0600).
// Without a template (or when the copy fails) config.ini stays as it was and the failure is
// logged: start-up goes on with what it finds, as it always could.
#pragma once

#include <filesystem>
#include "platform/translatable_text.h"

namespace korvane {

// Told once when a damaged config.ini was replaced: "The settings file was damaged; it was kept as
// %1 and replaced by the factory settings."
inline constexpr char DamagedSettingsMessage[] = KORVANE_TEXT("korvane", "配置文件已损坏，已另存为 %1，并恢复为出厂设置。");

// A settings or profile file that cannot be read (%1 the file, %2 the system's reason): "The
// settings file %1 cannot be read: %2. Nothing in it was changed."
inline constexpr char UnreadableSettingsMessage[] = KORVANE_TEXT("korvane", "无法读取配置文件 %1：%2。该文件未作任何更改。");
// Values read as the factory values (%2: "[Config2] K1, DPI_SPEED"): "In the settings file %1,
// %2 held values that cannot be used; the factory values were taken instead."
inline constexpr char MendedSettingsMessage[] = KORVANE_TEXT("korvane", "配置文件 %1 中 %2 的值无效，已改用出厂设置。");

// The folder of config.ini cannot be written at start (%2 the system's reason), told once: "The
// settings folder %1 cannot be written: %2. Changes to the profiles and macros will not be kept."
inline constexpr char UnwritableFolderMessage[] =
    KORVANE_TEXT("korvane", "无法写入配置文件夹 %1：%2。对配置和宏的更改将不会被保存。");

struct SettingsFileSetup {
  bool created = false;               // config.ini is a fresh copy of the template
  std::filesystem::path keptAside;    // where a damaged config.ini went (empty: none)
  int readError = 0;                  // the errno of a config.ini that could not be read
};

// The template's place in the program's folder.
std::filesystem::path SettingsTemplatePath();

SettingsFileSetup PrepareSettingsFile(const std::filesystem::path& config, const std::filesystem::path& factory);

// Shows each settings notice not yet shown (TakeSettingsNotices) in a message box, on the window
// thread. Returns whether there was any.
bool ShowSettingsNotices();

}  // namespace korvane
