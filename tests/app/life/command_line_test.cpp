// The programs' command line: what ends the program at once and with which status, and what is
// left for the program after Qt took its own options.
#include "app/life/command_line.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

constexpr ProgramDescription Korvane{.name = "korvane", .summary = "the program", .takesHidden = true};
constexpr ProgramDescription Demo{.name = "korvane-demo", .summary = "the demo", .takesHidden = false};

TEST(CommandLineTest, ReadsWhatEndsTheProgramAtOnce) {
  // One call of ReadCommandLine and its expected result. An endWith of nullopt means the program
  // goes on; 0 or 2 is the status it ends with.
  struct Case {
    const ProgramDescription& program;
    std::vector<std::string> arguments;
    std::optional<int> endWith;
    bool hidden;
    const char* out;  // the start of stdout
    const char* err;  // the start of stderr
  };
  // Help wins over an unknown option before it: "--bogus --help" ends with 0 and leaves stderr
  // empty. An option read before the unknown one still counts, so "--hidden --bogus" ends with 2
  // and hidden is true.
  const Case cases[] = {
      {Korvane, {}, std::nullopt, false, "", ""},
      {Korvane, {"--hidden"}, std::nullopt, true, "", ""},
      // Qt's own options are Qt's to take.
      {Korvane, {"-platform", "xcb"}, 2, false, "", "korvane: unknown option 'xcb'"},
      {Korvane, {"-style=fusion", "--hidden"}, std::nullopt, true, "", ""},
      {Korvane, {"--help"}, 0, false, "Usage: korvane [--hidden]\n", ""},
      {Korvane, {"-h"}, 0, false, "Usage: korvane [--hidden]\n", ""},
      {Korvane, {"--version"}, 0, false, "korvane " KORVANE_VERSION "\n", ""},
      {Korvane, {"--bogus", "--help"}, 0, false, "Usage: korvane", ""},
      {Korvane, {"--hidden", "--bogus"}, 2, true, "", "korvane: unknown option '--bogus'\nUsage: korvane"},
      {Korvane, {"profile"}, 2, false, "", "korvane: unknown option 'profile'"},
      {Demo, {"--hidden"}, 2, false, "", "korvane-demo: unknown option '--hidden'\nUsage: korvane-demo\n"},
      {Demo, {"--version"}, 0, false, "korvane-demo " KORVANE_VERSION "\n", ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& argument : c.arguments) joined += argument + " ";
    // Names the program and its arguments in a failure, since all cases share the checks below.
    SCOPED_TRACE(std::string(c.program.name) + " " + joined);
    const CommandLine line = ReadCommandLine(c.program, c.arguments);
    EXPECT_EQ(line.endWith, c.endWith);
    EXPECT_EQ(line.hidden, c.hidden);
    // Only as many characters as the case gives are compared: "Usage: korvane" checks the first 14
    // and leaves the rest of the usage text open.
    EXPECT_EQ(line.out.substr(0, std::string(c.out).size()), c.out);
    EXPECT_EQ(line.err.substr(0, std::string(c.err).size()), c.err);
    // An empty expected start would match any text, so these two checks make "" mean that nothing
    // is printed, and a given start that something is.
    EXPECT_EQ(line.out.empty(), std::string(c.out).empty());
    EXPECT_EQ(line.err.empty(), std::string(c.err).empty());
  }
}

// nullopt means that every argument left is known; otherwise the result is the error text, which
// names the unknown one, here "-x" and not the "--hidden" before it.
TEST(CommandLineTest, WhatQtLeftIsKnownOrNamed) {
  EXPECT_EQ(UnknownLeftOver(Korvane, {}), std::nullopt);
  EXPECT_EQ(UnknownLeftOver(Korvane, {QStringLiteral("--hidden")}), std::nullopt);
  const std::optional<std::string> unknown = UnknownLeftOver(Korvane, {QStringLiteral("--hidden"), QStringLiteral("-x")});
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->starts_with("korvane: unknown option '-x'\nUsage: korvane")) << *unknown;
  // The same argument is unknown here because Demo has takesHidden false.
  EXPECT_TRUE(UnknownLeftOver(Demo, {QStringLiteral("--hidden")}));
}

}  // namespace
}  // namespace korvane
