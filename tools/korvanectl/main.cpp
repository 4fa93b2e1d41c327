// korvanectl: Korvane's command-line tool.
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "commands.h"
#include "platform/ini/ini_file.h"
#include "platform/log.h"

namespace korvanectl {

// Prints to stderr and returns 2, so a command can end with "return UsageError(...)": main hands
// that number back as the exit status the help text lists for usage errors.
int UsageError(std::string_view message) {
  std::cerr << "korvanectl: " << message << "\n";
  return 2;
}

// The counterpart for exit status 1. ReadSettingsFile uses it only for the message and drops the
// number, because its own result is an optional; its callers return 1 themselves.
int NothingToWorkOn(std::string_view message) {
  std::cerr << "korvanectl: " << message << "\n";
  return 1;
}

// Accepts an optional '-' and then decimal digits up to the end of the text; a '+', a space or a
// trailing letter fails. On failure value keeps what it held.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  bool negative = text[0] == '-';
  if (negative) pos = 1;
  // A lone "-" has no digits and would otherwise come out as 0.
  if (pos == text.size()) return false;
  long long v = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return false;
    v = v * 10 + (text[pos] - '0');
    // Checked after each digit, so v stays far inside long long however long the text is:
    // "2147483648" reaches 214748364, then 2147483648, and fails. The limit applies before the
    // sign, so the lowest number accepted is -2147483647.
    if (v > 2147483647LL) return false;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

bool ParseInt(std::string_view text, int lowest, int highest, int& value) {
  return ParseInt(text, value) && value >= lowest && value <= highest;
}

// An empty optional means the reason is already on stderr. Test the optional and not the text: a
// file read as empty text still counts as success.
std::optional<std::string> ReadSettingsFile(std::string_view command, const std::filesystem::path& file) {
  std::string text;
  int error = 0;
  // The reader's own log line would be a second line on stderr: the reason goes into ours.
  korvane::SetLogSink([](std::string_view) {});
  const korvane::IniRead read = korvane::ReadIniFile(file, text, error);
  // Set back before any return, so that only this one read is silenced.
  korvane::SetLogSink({});
  if (read == korvane::IniRead::Read) return text;
  // Gives a missing file an errno of its own, so the message below has one form for every failure.
  if (read == korvane::IniRead::Missing) error = ENOENT;
  // EINVAL and EFBIG get their own words, since strerror's general text would not tell the user
  // what is wrong with the file.
  const char* reason = error == EINVAL ? "not a regular file" : error == EFBIG ? "larger than 1 MiB" : std::strerror(error);
  NothingToWorkOn(std::string(command) + ": cannot read " + file.string() + ": " + reason + " (errno " +
                  std::to_string(error) + ")");
  return std::nullopt;
}

}  // namespace korvanectl

namespace {

// Kept in step with the Commands table by hand: a new command needs its text here and its row
// there.
constexpr std::string_view Usage =
    "usage: korvanectl COMMAND ...\n"
    "  profile show CONFIG N       print profile N (1..5) of CONFIG as it would be saved\n"
    "  profile reset CONFIG        restore the factory profiles in CONFIG\n"
    "  profile switch N            have the running korvane put profile N into the mouse\n"
    "  ini get FILE SECTION KEY    print one value\n"
    "  ini set FILE SECTION KEY VALUE\n"
    "  ini run SCRIPT              run a script of INI calls and print a transcript\n"
    "  macros FILE                 list the macros of a macro file and their events\n"
    "  macros resave IN OUT        load macro file IN and save it as OUT\n"
    "  play [--backend uinput|xtest] FILE INDEX\n"
    "                              play macro INDEX of FILE through uinput (else the X display)\n"
    "  list [--emulated] [--all]   every HID interface (or the emulated mouse's), marking the\n"
    "                              ones the program would open for reading and writing (or\n"
    "                              \"permission denied\" when this user cannot open them); --all\n"
    "                              adds each identity pair with its usage pages\n"
    "  reports CONFIG [N]          download profile N (default: CurConfig) of a copy of CONFIG to\n"
    "                              the emulated mouse; print each report's first four bytes and\n"
    "                              the pointer speed applied\n"
    "  apply [N]                   download profile N of the program's config.ini to the mouse\n"
    "  udev-rule [--built-in] [--without-uinput]\n"
    "                              print the udev rule for the mouse's identity pair (device.ini's,\n"
    "                              or the built-in one); --without-uinput leaves out the line that\n"
    "                              gives /dev/uinput to every program of the user at the seat\n"
    "  autostart on|off            start korvane --hidden at login (an XDG autostart entry)\n"
    "  apps [--file FILE] list | add APP N | remove APP | default N\n"
    "                              the profile 1..5 the mouse takes while application APP is in\n"
    "                              front (APP: the X11 WM_CLASS class or the Wayland app_id, any\n"
    "                              case), and the profile of every other application (0: none,\n"
    "                              the profile stays); FILE: apps.ini beside config.ini. list\n"
    "                              prints one line a rule, \"APP<tab>N\", then \"default<tab>N\"\n"
    "exit status: 0 done, 1 nothing to work on or refused (a missing or unreadable file, no\n"
    "such profile or macro, no mouse, a failed write, the running korvane refused), 2 usage\n";

// run receives the words after the command name, and its result becomes the exit status.
struct Command {
  std::string_view name;
  int (*run)(korvanectl::Args);
};

constexpr Command Commands[] = {
    {"profile", korvanectl::ProfileCommand},
    {"ini", korvanectl::IniCommand},
    {"macros", korvanectl::MacroCommand},
    {"play", korvanectl::PlayCommand},
    {"list", korvanectl::ListCommand},
    {"reports", korvanectl::ReportsCommand},
    {"apply", korvanectl::ApplyCommand},
    {"udev-rule", korvanectl::UdevRuleCommand},
    {"autostart", korvanectl::AutostartCommand},
    {"apps", korvanectl::AppsCommand},
};

}  // namespace

int main(int argc, char** argv) {
  // The views point into argv, which outlives every command, so no word is copied.
  std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.empty()) return korvanectl::UsageError("missing command (see korvanectl --help)");
  // Only the first word is checked: "list --help" goes to ListCommand, which rejects it with
  // status 2.
  if (words[0] == "--help" || words[0] == "-h") {
    std::cout << Usage;
    return 0;
  }
  // subspan(1) drops the command name: "ini get FILE SECTION KEY" reaches IniCommand as four
  // words, with "get" at args[0]. A command given alone gets an empty span.
  for (const Command& c : Commands)
    if (words[0] == c.name) return c.run(korvanectl::Args(words).subspan(1));
  return korvanectl::UsageError("unknown command '" + std::string(words[0]) + "' (see korvanectl --help)");
}
