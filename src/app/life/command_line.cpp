/*
 * Sorts the arguments in two passes, one on each side of QApplication's construction.
 * ReadCommandLine settles the program's own options and lets single-dash ones through;
 * UnknownLeftOver then judges what QApplication left behind. Both word a refusal through
 * UnknownMessage, and the texts are returned for the caller to print.
 */
#include "app/life/command_line.h"

namespace korvane {
namespace {

std::string Usage(const ProgramDescription& program) {
  std::string usage = std::string("Usage: ") + program.name + (program.takesHidden ? " [--hidden]" : "") +
                      "\n" + program.summary + "\n\n";
  if (program.takesHidden)
    usage += "  --hidden     start into the tray; without the mouse, wait there until it is plugged in\n";
  usage +=
      "  --help, -h   print this help and end\n"
      "  --version    print the version and end\n"
      "\nExit status: 0, 1 when start-up could not go on (a skin file missing, no usable mouse, no\n"
      "display) or the display went away, 2 for an unknown option.\n";
  return usage;
}

bool Known(const ProgramDescription& program, const std::string& argument) {
  // Where takesHidden is false, --hidden is refused like an unknown option.
  return program.takesHidden && argument == "--hidden";
}

std::string UnknownMessage(const ProgramDescription& program, const std::string& argument) {
  return std::string(program.name) + ": unknown option '" + argument + "'\n" + Usage(program);
}

}  // namespace

CommandLine ReadCommandLine(const ProgramDescription& program, const std::vector<std::string>& arguments) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      // Replaces an earlier refusal: for "--bad --help", endWith goes from 2 to 0 and err is
      // emptied, so only the usage remains.
      line.endWith = 0;
      line.out = Usage(program);
      line.err.clear();
      return line;
    }
    if (argument == "--version") {
      line.endWith = 0;
      line.out = std::string(program.name) + " " + KORVANE_VERSION + "\n";
      line.err.clear();
      return line;
    }
    if (Known(program, argument)) {
      line.hidden = true;
      continue;
    }
    // Qt's own options start with one dash; what Qt does not take is refused once QApplication ran.
    const bool qtOption = argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
    // Once endWith is set, later unknown arguments are passed over: "--a --b" names --a.
    if (!qtOption && !line.endWith) {
      // A later --help or --version still wins.
      line.endWith = UsageExitStatus;
      line.err = UnknownMessage(program, argument);
    }
  }
  return line;
}

// The program's name must already be removed, or it would itself be reported as unknown.
std::optional<std::string> UnknownLeftOver(const ProgramDescription& program, const QStringList& arguments) {
  for (const QString& argument : arguments)
    if (!Known(program, argument.toStdString())) return UnknownMessage(program, argument.toStdString());
  return std::nullopt;
}

}  // namespace korvane
