#include "profile/app_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_set>

#include "platform/ini/decimal_text.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/log.h"
#include "profile/app_paths.h"

namespace korvane {
namespace {

constexpr char DefaultSection[] = "Default";
constexpr char DefaultKey[] = "Profile";
constexpr char NotifyKey[] = "Notify";
constexpr char RulesSection[] = "Applications";
constexpr std::int32_t ProfileCount = 5;

// A profile number as the file holds it: decimal digits only, no sign, no blanks.
std::optional<std::int32_t> ParseProfile(std::optional<std::string_view> value, std::int32_t lowest) {
  if (!value || value->empty()) return std::nullopt;
  if (!std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // Saturates: a long run of digits is out of range, never an overflow.
  const std::int32_t n = WToI(*value);
  if (n < lowest || n > ProfileCount) return std::nullopt;
  return n;
}

// A name in ASCII lower case, as the INI reading compares names.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// The rules text holds; each entry it skips is logged when logged is set (a write reads the text
// it edits again and says nothing twice).
AppRules ParseRules(std::string_view text, const std::filesystem::path& file, bool logged = true) {
  auto skipped = [&](const std::string& why) {
    if (logged) LogFailure(Fault::Ours, "skipped " + why + ", in", file.string());
  };
  AppRules rules;
  if (const std::optional<std::string_view> value = FindProfileValue(text, DefaultSection, DefaultKey)) {
    if (const std::optional<std::int32_t> n = ParseProfile(value, 0)) rules.defaultProfile = *n;
    else skipped("a default profile that is not 0..5, \"" + std::string(*value) + "\"");
  }
  if (const std::optional<std::string_view> value = FindProfileValue(text, DefaultSection, NotifyKey)) {
    if (*value == "0" || *value == "1") rules.notify = *value == "1";
    else skipped("a notification setting that is not 0 or 1, \"" + std::string(*value) + "\"");
  }
  std::unordered_set<std::string> seen;
  for (const ProfileKeyLine& line : ProfileSectionKeys(text, RulesSection)) {
    const std::string entry =
        "\"" + std::string(line.name) + (line.value ? "=" + std::string(*line.value) : std::string()) + "\"";
    const std::optional<std::int32_t> n = ParseProfile(line.value, 1);
    if (line.name.empty()) {
      skipped("the rule " + entry + ", it names no application");
    } else if (!AcceptsApplicationName(line.name)) {
      // A name the writer could not write back ("[unclosed", a CR inside) would block every save.
      skipped("the rule " + entry + ", the file cannot hold that name");
    } else if (!n) {
      skipped("the rule " + entry + ", its profile is not 1..5");
    } else if (!seen.insert(Folded(line.name)).second) {
      // The first line of a name wins, as every INI reading does.
      skipped("the rule " + entry + ", a second rule for that application");
    } else {
      rules.rules.push_back({std::string(line.name), *n});
    }
  }
  return rules;
}

// Why rules cannot be written as they are, or empty.
std::string Problem(const AppRules& rules) {
  if (rules.defaultProfile < 0 || rules.defaultProfile > ProfileCount)
    return "a default profile that is not 0..5 (" + std::to_string(rules.defaultProfile) + ")";
  std::vector<std::string> folded;
  for (const AppRule& rule : rules.rules) {
    if (!AcceptsApplicationName(rule.application))
      return "an application name the file cannot hold, \"" + rule.application + "\"";
    if (rule.profile < 1 || rule.profile > ProfileCount)
      return "a profile that is not 1..5 for \"" + rule.application + "\"";
    folded.push_back(Folded(rule.application));
  }
  std::sort(folded.begin(), folded.end());
  if (const auto twice = std::adjacent_find(folded.begin(), folded.end()); twice != folded.end())
    return "two rules for \"" + *twice + "\"";
  return {};
}

// What a new file starts as, before the rules are written into it.
constexpr char NewFileText[] =
    "; The profile the mouse takes while an application is in front (korvanectl apps, or the\n"
    "; window's menu, edit this file). Profile 0: other applications keep the profile as it is.\n"
    "[Default]\nProfile=0\n\n[Applications]\n";

// text with the rules written into it as config.ini's keys are: a changed line is replaced in
// place, a new rule goes to the end of its section, a removed rule's lines go, and every other
// byte (comments, skipped lines, other sections) stays. A rule's line takes the rule's spelling.
std::string EditedText(std::string_view old, const AppRules& rules, const std::filesystem::path& file) {
  std::string text(old.empty() ? std::string_view(NewFileText) : old);
  const AppRules before = ParseRules(text, file, false);
  const bool defaultWritten = FindProfileValue(text, DefaultSection, DefaultKey).has_value();
  if (before.defaultProfile != rules.defaultProfile || (!defaultWritten && rules.defaultProfile != 0))
    text = *WriteProfileString(text, DefaultSection, DefaultKey, std::to_string(rules.defaultProfile));
  if (before.notify != rules.notify) text = *WriteProfileString(text, DefaultSection, NotifyKey, rules.notify ? "1" : "0");
  for (const AppRule& rule : before.rules)
    if (!rules.Find(rule.application)) text = RemoveProfileKey(text, RulesSection, rule.application);
  for (const AppRule& rule : rules.rules) {
    const AppRule* was = before.Find(rule.application);
    if (!was || was->profile != rule.profile || was->application != rule.application)
      text = *WriteRespelledProfileString(text, RulesSection, rule.application, std::to_string(rule.profile));
  }
  return text;
}

// The whole of file; none (after a logged line) when it exists and cannot be read.
std::optional<std::string> ReadWhole(const std::filesystem::path& file, int& error) {
  std::string text;
  error = 0;
  const IniRead read = ReadIniFile(file, text, error);
  if (read == IniRead::Failed) return std::nullopt;
  // A missing file is no fault: it holds no rules.
  error = 0;
  return text;
}

// Writes rules into file under the lock the caller holds.
bool WriteLocked(const std::filesystem::path& file, const AppRules& rules) {
  if (const std::string problem = Problem(rules); !problem.empty()) {
    RefuseIniWrite(problem, file);
    return false;
  }
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status)) {
    // A file the user made read-only stays as it is, as config.ini does; root could write it.
    const bool writeBits =
        (status.permissions() & (std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                 std::filesystem::perms::others_write)) != std::filesystem::perms::none;
    if (!writeBits || ::access(file.c_str(), W_OK) != 0) return FailIniWrite(file, writeBits ? errno : EACCES);
  }
  // What cannot be read whole is never replaced: the rules in it would be lost.
  int error = 0;
  const std::optional<std::string> old = ReadWhole(file, error);
  if (!old) return FailIniWrite(file, error);
  const std::string text = EditedText(*old, rules, file);
  // A file the next read would refuse is not written.
  if (text.size() > MaxIniFileSize) return FailIniWrite(file, EFBIG);
  return ReplaceIniFile(file, text);
}

}  // namespace

std::int32_t AppRules::ProfileFor(std::string_view application) const {
  const AppRule* rule = Find(application);
  return rule ? rule->profile : defaultProfile;
}

std::int32_t AppRules::ProfileFor(std::span<const std::string> names) const {
  for (const std::string& name : names)
    if (const AppRule* rule = Find(name)) return rule->profile;
  return defaultProfile;
}

const AppRule* AppRules::Find(std::string_view application) const {
  for (const AppRule& rule : rules)
    if (ProfileNamesMatch(rule.application, application)) return &rule;
  return nullptr;
}

void AppRules::Set(std::string_view application, std::int32_t profile) {
  for (AppRule& rule : rules)
    if (ProfileNamesMatch(rule.application, application)) {
      rule = {std::string(application), profile};
      return;
    }
  rules.push_back({std::string(application), profile});
}

bool AppRules::Remove(std::string_view application) {
  return std::erase_if(rules, [&](const AppRule& rule) { return ProfileNamesMatch(rule.application, application); }) !=
         0;
}

std::filesystem::path AppRulesFilePath() { return AppDirectory / AppRulesFileName; }

bool AcceptsApplicationName(std::string_view application) {
  return application.size() <= MaxApplicationNameBytes && AcceptsProfileString(RulesSection, application, "1");
}

std::string CutApplicationName(std::string_view application) {
  if (application.size() <= MaxApplicationNameBytes) return std::string(application);
  std::size_t end = MaxApplicationNameBytes;
  // Back over continuation bytes to the start of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(application[end]) & 0xC0) == 0x80) --end;
  return std::string(application.substr(0, end));
}

AppRules LoadAppRules(const std::filesystem::path& file) {
  int readError = 0;
  return LoadAppRules(file, readError);
}

AppRules LoadAppRules(const std::filesystem::path& file, int& readError) {
  const std::optional<std::string> text = ReadWhole(file, readError);
  return text ? ParseRules(*text, file) : AppRules{};
}

bool SaveAppRules(const std::filesystem::path& file, const AppRules& rules) {
  IniFileLock lock(file);
  return lock.Held() && WriteLocked(file, rules);
}

bool EditAppRules(const std::filesystem::path& file, const std::function<bool(AppRules&)>& edit) {
  IniFileLock lock(file);
  if (!lock.Held()) return false;
  int error = 0;
  const std::optional<std::string> text = ReadWhole(file, error);
  if (!text) return false;
  AppRules rules = ParseRules(*text, file);
  return edit(rules) && WriteLocked(file, rules);
}

RulesOnDisk::Stamp RulesOnDisk::Now() const {
  struct stat st {};
  if (stat(file_.c_str(), &st) != 0) return {};
  return {.exists = true,
          .inode = static_cast<unsigned long>(st.st_ino),
          .size = static_cast<long long>(st.st_size),
          .modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

const AppRules& RulesOnDisk::Current() {
  const Stamp now = Now();
  if (!loaded_ || now != stamp_) {
    // A file that cannot be read is logged by the load and follows nothing.
    rules_ = now.exists ? LoadAppRules(file_) : AppRules{};
    stamp_ = now;
    loaded_ = true;
  }
  return rules_;
}

}  // namespace korvane
