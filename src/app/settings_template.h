// config.ini made from the factory settings file that ships beside the skin (skins/config.ini,
// refreshed with every installation like skins/defMacro.dat), before start-up first reads it:
//
//   config.ini                         what happens
//   missing                            a copy of the template
//   no profile in [Config1]..[Config5] kept aside as config.ini.damaged-YYYYMMDD-HHMMSS (nothing
//                                      is lost), then a copy of the template; the user is told
//   holds a profile                    left alone
//
// Without a template (or when the copy fails) config.ini stays as it was and the failure is
// logged: start-up goes on with what it finds, as it always could.
#pragma once

#include <filesystem>
#include "platform/translatable_text.h"

namespace korvane {

// Told once when a damaged config.ini was replaced: "The settings file was damaged; it was kept as
// %1 and replaced by the factory settings."
inline constexpr char DamagedSettingsMessage[] = KORVANE_TEXT("korvane", "配置文件已损坏，已另存为 %1，并恢复为出厂设置。");

struct SettingsFileSetup {
  bool created = false;               // config.ini is a fresh copy of the template
  std::filesystem::path keptAside;    // where a damaged config.ini went (empty: none)
};

// The template's place in the program's folder.
std::filesystem::path SettingsTemplatePath();

SettingsFileSetup PrepareSettingsFile(const std::filesystem::path& config, const std::filesystem::path& factory);

}  // namespace korvane
