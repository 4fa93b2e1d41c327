// apps.ini: which profile the mouse takes while an application is in front.
//
//   [Default]       Profile=N     the profile of every other application: 1..5, or 0 (none: the
//                                 profile stays as it is when such an application comes to front)
//                   Notify=0|1    whether a profile that changes by itself (an application in
//                                 front, the mouse's next-profile button, a call on the bus) is
//                                 told by a desktop notification; 1 when absent
//   [Applications]  <name>=N      one rule a line, N 1..5, in the order they were made
//
// An application is named as the desktop names it: X11's WM_CLASS class ("firefox", "Steam"), a
// Wayland app_id ("org.kde.dolphin"), on GNOME also its GTK application id, Flatpak app id or
// desktop file id ("org.gnome.Calculator"). Names compare without regard to ASCII case, as the INI
// reading does: WM_CLASS classes of one program differ in case between its versions.
//
// The rules have a file of their own rather than a section of config.ini: config.ini stays exactly
// what the Windows utility reads and writes, and a rule-edit never risks a profile's keys.
//
// Reading uses the INI module's rules (ini_file.h): a missing file holds no rules; a file that
// cannot be read whole (over MaxIniFileSize, no regular file, no permission) is logged and reads
// as no rules; a line whose value is no profile, a name a write could not hold
// (AcceptsApplicationName: "[unclosed", a CR inside), and a second line for a name already read,
// are logged and skipped. Writing edits the file as config.ini's writes do: a changed rule's line
// is replaced in place (in the rule's spelling), a new rule goes to the end of [Applications], a
// removed rule's lines go, and every other byte stays (comments, skipped lines, other sections).
// The file is replaced atomically under the writers' lock, as every settings file is written,
// and a read-only file or one that could not be read whole is never replaced (the rules in it
// would be lost).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The rules file beside config.ini in the user's folder.
inline constexpr char AppRulesFileName[] = "apps.ini";

struct AppRule {
  std::string application;
  std::int32_t profile;
  bool operator==(const AppRule&) const = default;
};

struct AppRules {
  std::int32_t defaultProfile = 0;  // 1..5, or 0: other applications leave the profile as it is
  std::vector<AppRule> rules;
  bool notify = true;  // a profile that changes by itself is told on the desktop
  // The profile for this application (rules compare without regard to case), else defaultProfile.
  std::int32_t ProfileFor(std::string_view application) const;
  // The same for an application the desktop gives several names: the rule of its first name that
  // has one, else defaultProfile.
  std::int32_t ProfileFor(std::span<const std::string> names) const;

  // The rule of application (without regard to case), or null.
  const AppRule* Find(std::string_view application) const;
  // Sets the profile of application: its rule changes in place (and takes this spelling), or a
  // new one is added at the end.
  void Set(std::string_view application, std::int32_t profile);
  // Removes the rule of application; false when there was none.
  bool Remove(std::string_view application);

  bool operator==(const AppRules&) const = default;
};

// AppDirectory / AppRulesFileName.
std::filesystem::path AppRulesFilePath();

// The longest name a rule holds, in bytes of UTF-8: far above any real WM_CLASS or app_id.
inline constexpr std::size_t MaxApplicationNameBytes = 255;

// Whether application can be a rule's name: not empty, no blanks at its ends, no '=', no line
// break, not starting with ';' or '[' (the INI file could not hold it and read it back), at most
// MaxApplicationNameBytes.
bool AcceptsApplicationName(std::string_view application);

// A name as the desktop gave it, cut to MaxApplicationNameBytes at the end of a whole UTF-8
// character: what a rule can match and the rules dialog shows.
std::string CutApplicationName(std::string_view application);

AppRules LoadAppRules(const std::filesystem::path& file);  // missing file: no rules; bad entries logged and skipped
// The same; readError is the errno of a file that exists but could not be read (logged), else 0.
AppRules LoadAppRules(const std::filesystem::path& file, int& readError);

bool SaveAppRules(const std::filesystem::path& file, const AppRules& rules);  // atomic; false + log line on failure

// Reads file, lets edit change the rules and writes them back, all under the writers' lock, so that
// two programs editing at once never lose each other's change. Nothing is written when the file
// cannot be read whole or edit returns false. True when edit returned true and the write succeeded.
bool EditAppRules(const std::filesystem::path& file, const std::function<bool(AppRules&)>& edit);

// The rules as the file holds them now: loaded again when the file was replaced or changed
// (another inode, size or modification time), else the copy read last. A missing file: no rules.
class RulesOnDisk {
 public:
  explicit RulesOnDisk(std::filesystem::path file) : file_(std::move(file)) {}
  // The rules as the file holds them now: read again only when the file changed (a load logs what
  // it skips, so once a change).
  const AppRules& Current();
  std::int32_t ProfileFor(const std::vector<std::string>& names) { return Current().ProfileFor(names); }

 private:
  struct Stamp {
    bool exists = false;
    unsigned long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Now() const;

  std::filesystem::path file_;
  bool loaded_ = false;
  Stamp stamp_;
  AppRules rules_;
};

}  // namespace korvane
