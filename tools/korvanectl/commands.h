// korvanectl's subcommands. Each takes the words after its own name and returns the exit status:
// 0 done, 1 the action failed or found nothing to work on, 2 bad arguments (each after a one-line
// message on stderr).
#pragma once

#include <span>
#include <string>
#include <string_view>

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
// user's folder when create is set) and the mouse's identity pair from device.ini there.
void UseProgramDataFolders(bool create);

// What to do when the mouse's nodes cannot be opened: the rule's place, the reload, the replug.
std::string PermissionFix();

// Prints "korvanectl: message" on stderr and returns 2.
int UsageError(std::string_view message);

// A whole decimal number, or false.
bool ParseInt(std::string_view text, int& value);

}  // namespace korvanectl
