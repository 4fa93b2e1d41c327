#include "profile/settings_file.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/decimal_text.h"
#include "platform/ini_file.h"
#include "profile/app_paths.h"
#include "profile/profile.h"

namespace korvane {
namespace {

constexpr std::size_t ShortBuffer = 5;  // keeps 4 characters of a value
constexpr std::size_t LongBuffer = 10;  // keeps 9

std::string SectionName(std::string_view prefix, std::int32_t n) {
  return std::string(prefix) + std::to_string(n);
}

std::int32_t ReadNumber(const std::string& section, const std::string& key, std::size_t size,
                        const std::filesystem::path& file) {
  std::string text;
  GetPrivateProfileString(section, key, "", text, size, file);
  return WToI(text);
}

std::string Suffixed(std::string_view key, int n) { return std::string(key) + std::to_string(n); }

// The 20 keys and values of the current profile, in the order they are written.
std::vector<std::pair<std::string, std::int32_t>> ProfileKeys() {
  const Profile& p = CurrentProfile;
  std::vector<std::pair<std::string, std::int32_t>> keys;
  keys.reserve(20);
  for (int b = 1; b <= ButtonCount; ++b) keys.emplace_back(Suffixed("K", b), p.ButtonFunction[b]);
  keys.emplace_back("DPI_LEVEL", p.DpiLevel);
  keys.emplace_back("WHEEL_STATUS", p.WheelMode);
  keys.emplace_back("MACRO_MODE2", p.MacroMode);
  for (int l = 0; l < DpiLevelCount; ++l) {
    keys.emplace_back(Suffixed("DPI_SET", l + 1), p.DpiStep[l]);
    keys.emplace_back(Suffixed("DPI_SET_EN", l + 1), p.DpiEnabled[l] != 0 ? 1 : 0);
  }
  keys.emplace_back("LED_STATUS", p.LedMode);
  keys.emplace_back("DPI_SPEED", p.PointerSpeed);
  return keys;
}

}  // namespace

std::int32_t LoadCurrentProfileNumber(const std::filesystem::path& file) {
  return ReadNumber("Init", "CurConfig", ShortBuffer, file);
}

bool SaveCurrentProfileNumber(const std::filesystem::path& file, std::int32_t n) {
  return WritePrivateProfileString("Init", "CurConfig", std::to_string(n), file);
}

void LoadProfile(const std::filesystem::path& file, std::int32_t n, bool fromReset) {
  const std::string section = SectionName(fromReset ? "CfgReset" : "Config", n);
  Profile& p = CurrentProfile;
  for (int b = 1; b <= ButtonCount; ++b)
    p.ButtonFunction[b] = ReadNumber(section, Suffixed("K", b), ShortBuffer, file);
  p.WheelMode = ReadNumber(section, "WHEEL_STATUS", ShortBuffer, file);
  p.MacroMode = ReadNumber(section, "MACRO_MODE2", ShortBuffer, file);
  p.DpiLevel = ReadNumber(section, "DPI_LEVEL", ShortBuffer, file);
  for (int l = 0; l < DpiLevelCount; ++l) {
    auto step = static_cast<std::uint8_t>(ReadNumber(section, Suffixed("DPI_SET", l + 1), LongBuffer, file));
    p.DpiStep[l] = step;
    DownloadedDpiStep[l] = step;
    p.DpiStepItem[l] = DpiStepItemFor(l, step);
    p.DpiEnabled[l] = ReadNumber(section, Suffixed("DPI_SET_EN", l + 1), LongBuffer, file) != 0 ? 1 : 0;
  }
  p.LedMode = static_cast<std::uint8_t>(ReadNumber(section, "LED_STATUS", ShortBuffer, file));
  p.PointerSpeed = static_cast<std::uint8_t>(ReadNumber(section, "DPI_SPEED", ShortBuffer, file));
}

bool SaveProfile(const std::filesystem::path& file, std::int32_t n) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [key, value] : ProfileKeys()) keys.emplace_back(key, std::to_string(value));
  // One replacement of the file for the twenty keys: the file ends as twenty writes in this order
  // would leave it, at the cost of one flush to the disk instead of twenty.
  return WritePrivateProfileStrings(SectionName("Config", n), keys, file);
}

bool SaveDpiLevel(const std::filesystem::path& file, std::int32_t n) {
  return WritePrivateProfileString(SectionName("Config", n), "DPI_LEVEL",
                                   std::to_string(CurrentProfile.DpiLevel.load()), file);
}

bool SaveLedMode(const std::filesystem::path& file, std::int32_t n) {
  return WritePrivateProfileString(SectionName("Config", n), "LED_STATUS",
                                   std::to_string(DownloadedLedMode.load()), file);
}

bool ResetProfiles() {
  ResetToDefaults();
  bool ok = SaveProfile(ConfigFilePath, 1);
  for (std::int32_t n = 5; n >= 2; --n) {
    LoadProfile(ConfigFilePath, n, true);
    ok = SaveProfile(ConfigFilePath, n) && ok;
  }
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
  return ok;
}

bool ImportProfile(const std::filesystem::path& path) {
  if (!HoldsProfile(path, ExchangeProfileNumber)) return false;
  LoadProfile(path, ExchangeProfileNumber, false);
  return true;
}

bool ExportProfile(const std::filesystem::path& path) { return SaveProfile(path, ExchangeProfileNumber); }

bool HoldsProfile(const std::filesystem::path& file, std::int32_t n) {
  const std::string section = SectionName("Config", n);
  // A line end can be no value: the default tells a missing key from an empty one.
  constexpr std::string_view Missing = "\n";
  std::string text;
  for (const auto& [key, value] : ProfileKeys()) {
    GetPrivateProfileString(section, key, Missing, text, Missing.size() + 1, file);
    if (text != Missing) return true;
  }
  return false;
}

std::string FormatProfile() {
  std::string out;
  for (const auto& [key, value] : ProfileKeys()) out += key + "=" + std::to_string(value) + "\n";
  return out;
}

}  // namespace korvane
