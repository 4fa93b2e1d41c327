// The programs' command line, read before anything else happens: --help and --version print and
// end the program with status 0 before a file is made or a device opened; an option the program
// does not know is named on stderr with the usage, status 2. Single-dash options are Qt's own
// (-platform, -display, -style ...): QApplication takes them, and one it did not take is unknown
// too (UnknownLeftOver).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QStringList>

namespace korvane {

// Exit status for a command line that names an unknown option.
constexpr int UsageExitStatus = 2;

struct ProgramDescription {
  const char* name;     // "korvane"
  const char* summary;  // one line: what it is
  bool takesHidden;     // --hidden: start into the tray, waiting there for the mouse
};

struct CommandLine {
  bool hidden = false;
  // Set: print out (stdout) and err (stderr), then end with this status.
  std::optional<int> endWith;
  std::string out;
  std::string err;
};

// arguments: argv without argv[0].
CommandLine ReadCommandLine(const ProgramDescription& program, const std::vector<std::string>& arguments);

// What is left after QApplication took its own options (QApplication::arguments() without the
// program's name): the first argument that is neither --hidden (where taken) nor one read above,
// as an unknown option's message; nothing when all is known.
std::optional<std::string> UnknownLeftOver(const ProgramDescription& program, const QStringList& arguments);

}  // namespace korvane
