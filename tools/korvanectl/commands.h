// korvanectl's subcommands. Each takes the words after its own name and returns the exit status
// of the README's table, the same for every command:
//   0  done
//   1  nothing to work on, or refused: a file that is missing or cannot be read as the program
//      reads its settings files, a file without what was asked for (no such profile, no macros,
//      no such macro), no mouse, the running program refused or does not run, a write that failed
//   2  usage: an unknown command or word, a missing or extra word, a number that is no number or
//      outside its range (a profile 1..5, a macro slot 0..11)
// Each status other than 0 comes after a one-line message on stderr.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/driver.h"

namespace korvanectl {

using Args = std::span<const std::string_view>;

int ProfileCommand(Args args);
int IniCommand(Args args);
int MacroCommand(Args args);
int PlayCommand(Args args);
int ListCommand(Args args);
int ReportsCommand(Args args);
int ApplyCommand(Args args);
int UdevRuleCommand(Args args);
int AutostartCommand(Args args);
int AppsCommand(Args args);

// Sets the data folders as korvane would find them from this program's folder (creating the
// user's folder when create is set).
void UseProgramDataFolders(bool create);

// A driver with the mouse's identity pair from device.ini in the data folders, as korvane's
// application object makes it.
void UseMouseIdentity(korvane::Driver& driver);

// What to do when the mouse's nodes cannot be opened: the rule's place, the reload, the replug.
std::string PermissionFix(const korvane::Driver& driver);

// Prints "korvanectl: message" on stderr and returns 2.
int UsageError(std::string_view message);
// Prints "korvanectl: message" on stderr and returns 1.
int NothingToWorkOn(std::string_view message);

// A whole decimal number, or false.
bool ParseInt(std::string_view text, int& value);
// A whole number in lowest..highest, or false.
bool ParseInt(std::string_view text, int lowest, int highest, int& value);

// The whole of file, read as the program reads its settings files (a regular file of at most
// 1 MiB); nothing after one line on stderr ("command: cannot read FILE: reason (errno N)") when it
// is missing or refused.
std::optional<std::string> ReadSettingsFile(std::string_view command, const std::filesystem::path& file);

}  // namespace korvanectl
