/*
 * Checks the text of log lines: how a failure is put together, that an installed sink receives the
 * lines, and that control characters come out as visible escapes. Tests that capture lines install
 * a lambda over a local vector and take it out again with an empty function, which has to happen
 * before the vector goes out of scope.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(Log, FailureLineNamesFaultObjectAndErrno) {
  struct Row {
    Fault whose;
    const char* what;
    const char* object;
    int error;
    const char* line;
  };
  // The expected lines hold the C library's English error texts and Linux's errno numbers. An
  // error of 0 drops the errno part, and an empty object drops the space before it too, as in
  // "system: no display".
  const Row rows[] = {
      {Fault::Device, "cannot send a feature report to", "/dev/hidraw3", EPIPE,
       "device: cannot send a feature report to /dev/hidraw3: Broken pipe (errno 32)"},
      {Fault::System, "cannot write", "/tmp/config.ini", EROFS,
       "system: cannot write /tmp/config.ini: Read-only file system (errno 30)"},
      {Fault::Ours, "skin value with too many fields in", "skin_main.ini", 0,
       "ours: skin value with too many fields in skin_main.ini"},
      {Fault::System, "no display", "", 0, "system: no display"},
  };
  for (const Row& row : rows) EXPECT_EQ(FailureText(row.whose, row.what, row.object, row.error), row.line);
}

TEST(Log, SinkTakesEveryLineUntilReset) {
  std::vector<std::string> lines;
  SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  LogInfo("backends: hid=emulated");
  LogFailure(Fault::Device, "cannot open", "/dev/hidraw0", EACCES);
  SetLogSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "backends: hid=emulated");
  EXPECT_EQ(lines[1], "device: cannot open /dev/hidraw0: Permission denied (errno 13)");
}

// Names from other programs (a WM_CLASS, an app_id, a bus caller, a rule, a file name) reach the
// log as they are: none may start a second line or drive the terminal.
TEST(Log, EveryLineShowsControlCharactersInsteadOfActingOnThem) {
  struct Row {
    std::string text;
    const char* logged;
  };
  // The row with a NUL passes its length of 8, since a plain literal would end after "nul". A
  // backslash is doubled, so an escape made by the log cannot be mistaken for the same characters
  // in the text.
  const Row rows[] = {
      {"firefox", "firefox"},
      {"a\nkorvane: ours: forged", "a\\nkorvane: ours: forged"},
      {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
      {"tab\there\r", "tab\\there\\r"},
      {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"\xC2\x9B" "2J", "\\u009B2J"},                 // the 8-bit CSI, as UTF-8
      {"bad\xFF\xC3", "bad\\xFF\\xC3"},             // no UTF-8
      {"微信 café", "微信 café"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},       // a UTF-16 surrogate is no UTF-8
  };
  for (const Row& row : rows) EXPECT_EQ(EscapedForLog(row.text), row.logged) << row.logged;

  // The escaping must also hold on the way through LogInfo and LogFailure: the newline stays
  // inside its entry, so two calls give exactly two lines.
  std::vector<std::string> lines;
  SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  LogInfo("profile 2 for evil\nkorvane: backends: forged not sent");
  LogFailure(Fault::System, "cannot read", "/tmp/a\x1b]0;title\x07.ini", ENOENT);
  SetLogSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "profile 2 for evil\\nkorvane: backends: forged not sent");
  EXPECT_EQ(lines[1], "system: cannot read /tmp/a\\x1B]0;title\\x07.ini: No such file or directory (errno 2)");
}

}  // namespace
}  // namespace korvane
