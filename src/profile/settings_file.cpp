#include "profile/settings_file.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini/decimal_text.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile.h"

namespace korvane {
namespace {

std::string SectionName(std::string_view prefix, std::int32_t n) {
  return std::string(prefix) + std::to_string(n);
}

std::string Suffixed(std::string_view key, int n) { return std::string(key) + std::to_string(n); }

// The 20 keys and values of the current profile, in the order they are written.
std::vector<std::pair<std::string, std::int32_t>> ProfileKeys(const Profile& p) {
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

// The keys of one section of one read of a settings file, each checked against its range. The
// section is scanned once, however many blank lines it holds.
class SectionReader {
 public:
  SectionReader(std::string_view text, std::string section)
      : keys_(ProfileSectionKeys(text, section)), section_(std::move(section)) {}

  std::int32_t Number(const std::string& key, std::int32_t min, std::int32_t max, std::int32_t factory) {
    const std::optional<std::string_view> value = Value(key);
    if (value) ++present_;
    const std::optional<std::int32_t> number = value ? LeadingDecimal(*value) : std::nullopt;
    if (number && *number >= min && *number <= max) return *number;
    Mend(key);
    return factory;
  }

  std::int32_t Function(int button) {
    const std::string key = Suffixed("K", button);
    const std::optional<std::string_view> value = Value(key);
    if (value) ++present_;
    const std::optional<std::int32_t> number = value ? LeadingDecimal(*value) : std::nullopt;
    if (number && DeviceCodeFor(*number).hasCode) return *number;
    Mend(key);
    return DefaultButtonFunction[static_cast<std::size_t>(button)];
  }

  void Mend(const std::string& key) {
    for (const std::string& k : mended_)
      if (k == key) return;
    mended_.push_back(key);
  }

  // "[Config2] K1, DPI_SPEED", or "[Config2]" when none of its several keys was there; empty
  // when nothing was mended.
  std::string Described() const {
    if (mended_.empty()) return {};
    std::string out = "[" + section_ + "]";
    if (present_ == 0 && mended_.size() > 1) return out;
    for (std::size_t i = 0; i < mended_.size(); ++i) out += (i == 0 ? " " : ", ") + mended_[i];
    return out;
  }

 private:
  // The first key line of that name, as a read of the key alone finds it.
  std::optional<std::string_view> Value(std::string_view key) const {
    for (const ProfileKeyLine& line : keys_)
      if (ProfileNamesMatch(line.name, key)) return line.value;
    return std::nullopt;
  }

  std::vector<ProfileKeyLine> keys_;
  std::string section_;
  std::vector<std::string> mended_;
  int present_ = 0;
};

// What reads of config.ini found and mended, for the user: any thread that reads a profile (the
// window, the profile switch's thread) adds a notice; the window takes them to show them. Each is
// told once a process, however often the file is read again (told).
struct SettingsNotices {
  std::mutex lock;
  std::vector<SettingsNotice> waiting;  // added, not taken yet
  std::set<std::string> told;
};
SettingsNotices Notices;

// Logged and kept for the user once: a file read at every profile switch says it only once.
void AddNotice(SettingsNotice notice) {
  {
    std::lock_guard lock(Notices.lock);
    const std::string told = notice.file.string() + '\n' + std::to_string(notice.error) + '\n' + notice.keys;
    if (!Notices.told.insert(told).second) return;
    Notices.waiting.push_back(notice);
  }
  if (notice.error != 0)
    LogFailure(Fault::System, "read as the factory settings, cannot read", notice.file.string(), notice.error);
  else
    LogFailure(Fault::Ours, "read as factory values: " + notice.keys + " in", notice.file.string());
}

// A read that failed gives the factory values; its notice names the file and the error.
IniRead ReadSettings(const std::filesystem::path& file, std::string& text) {
  int error = 0;
  const IniRead read = ReadIniFile(file, text, error);
  if (read == IniRead::Failed) AddNotice({file, error, {}});
  return read;
}

void LoadSection(const std::filesystem::path& file, std::string_view text, IniRead read, const std::string& section,
                 Profile& p) {
  SectionReader r(text, section);
  bool leftClick = false;
  for (int b = 1; b <= ButtonCount; ++b) {
    p.ButtonFunction[b] = r.Function(b);
    leftClick = leftClick || p.ButtonFunction[b] == LeftClickFunction;
  }
  if (!leftClick) {
    p.ButtonFunction[1] = LeftClickFunction;
    r.Mend("K1");
  }
  p.WheelMode = r.Number("WHEEL_STATUS", 0, 1, 0);
  p.MacroMode = r.Number("MACRO_MODE2", 0, 1, 0);
  p.DpiLevel = r.Number("DPI_LEVEL", 0, DpiLevelCount - 1, 0);
  bool anyEnabled = false;
  for (int l = 0; l < DpiLevelCount; ++l) {
    const auto step = static_cast<std::uint8_t>(r.Number(Suffixed("DPI_SET", l + 1), 0, DpiStepCount - 1, DefaultDpiStep[l]));
    p.DpiStep[l] = step;
    p.DpiStepItem[l] = DpiStepItemFor(l, step);
    p.DpiEnabled[l] = static_cast<std::uint8_t>(r.Number(Suffixed("DPI_SET_EN", l + 1), 0, 1, 1));
    anyEnabled = anyEnabled || p.DpiEnabled[l] != 0;
  }
  if (!anyEnabled) {
    p.DpiEnabled[p.DpiLevel] = 1;
    r.Mend(Suffixed("DPI_SET_EN", p.DpiLevel + 1));
  }
  p.LedMode = static_cast<std::uint8_t>(r.Number("LED_STATUS", 0, LedModeCount - 1, LedSlowCycleMode));
  p.PointerSpeed = static_cast<std::uint8_t>(r.Number("DPI_SPEED", 1, 20, FactoryPointerSpeed));
  // A missing or unreadable file has its own story (none, or the read error's notice).
  if (read == IniRead::Read) {
    if (std::string keys = r.Described(); !keys.empty()) AddNotice({file, 0, std::move(keys)});
  }
}

}  // namespace

std::int32_t LoadCurrentProfileNumber(const std::filesystem::path& file) {
  std::string text;
  const IniRead read = ReadSettings(file, text);
  SectionReader r(text, "Init");
  const std::int32_t n = r.Number("CurConfig", 1, 5, FactoryProfileNumber);
  if (read == IniRead::Read) {
    if (std::string keys = r.Described(); !keys.empty()) AddNotice({file, 0, std::move(keys)});
  }
  return n;
}

bool SaveCurrentProfileNumber(const std::filesystem::path& file, std::int32_t n) {
  return WritePrivateProfileString("Init", "CurConfig", std::to_string(n), file);
}

bool LoadProfile(const std::filesystem::path& file, std::int32_t n, bool fromReset) {
  return LoadProfile(file, n, fromReset, CurrentProfile);
}

bool LoadProfile(const std::filesystem::path& file, std::int32_t n, bool fromReset, Profile& into) {
  std::string text;
  const IniRead read = ReadSettings(file, text);
  LoadSection(file, text, read, SectionName(fromReset ? "CfgReset" : "Config", n), into);
  return read != IniRead::Failed;
}

bool SaveProfile(const std::filesystem::path& file, std::int32_t n) { return SaveProfile(file, n, CurrentProfile); }

bool SaveProfile(const std::filesystem::path& file, std::int32_t n, const Profile& profile) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [key, value] : ProfileKeys(profile)) keys.emplace_back(key, std::to_string(value));
  // One replacement of the file for the twenty keys: the file ends as twenty writes in this order
  // would leave it, at the cost of one flush to the disk instead of twenty.
  return WritePrivateProfileStrings(SectionName("Config", n), keys, file);
}

bool SaveDpiLevel(const std::filesystem::path& file, std::int32_t n, std::int32_t level) {
  return WritePrivateProfileString(SectionName("Config", n), "DPI_LEVEL", std::to_string(level), file);
}

bool SaveLedMode(const std::filesystem::path& file, std::int32_t n, std::uint8_t mode) {
  return WritePrivateProfileString(SectionName("Config", n), "LED_STATUS", std::to_string(mode), file);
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

ImportResult ImportProfile(const std::filesystem::path& path) {
  std::string text;
  const IniRead read = ReadSettings(path, text);
  if (read == IniRead::Failed) return ImportResult::Unreadable;
  if (!HoldsProfile(text, ExchangeProfileNumber)) return ImportResult::NoProfile;
  LoadSection(path, text, read, SectionName("Config", ExchangeProfileNumber), CurrentProfile);
  return ImportResult::Imported;
}

bool ExportProfile(const std::filesystem::path& path) { return SaveProfile(path, ExchangeProfileNumber); }

bool HoldsProfile(std::string_view text, std::int32_t n) {
  const std::vector<ProfileKeyLine> lines = ProfileSectionKeys(text, SectionName("Config", n));
  for (const auto& entry : ProfileKeys(Profile{})) {
    const std::string& key = entry.first;
    // The first line of a name decides, as a read of that key finds it.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&key](const ProfileKeyLine& l) { return ProfileNamesMatch(l.name, key); });
    if (line != lines.end() && line->value) return true;
  }
  return false;
}

std::vector<SettingsNotice> TakeSettingsNotices() {
  std::lock_guard lock(Notices.lock);
  return std::exchange(Notices.waiting, {});
}

void ResetSettingsNotices() {
  std::lock_guard lock(Notices.lock);
  Notices.waiting.clear();
  Notices.told.clear();
}

std::string FormatProfile() { return FormatProfile(CurrentProfile); }

std::string FormatProfile(const Profile& profile) {
  std::string out;
  for (const auto& [key, value] : ProfileKeys(profile)) out += key + "=" + std::to_string(value) + "\n";
  return out;
}

}  // namespace korvane
