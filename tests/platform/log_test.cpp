/*
 * Checks the wording of failure lines and their way to a log sink. FailureText is tried directly
 * on a table; LogInfo and LogFailure then go through a sink that collects what it is given.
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
  // An error of 0 drops the errno tail, and an empty object also drops the space before it, so the
  // last row ends right after "no display".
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
  // The sink refers to the local `lines` and must not outlive it.
  SetLogSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "backends: hid=emulated");
  EXPECT_EQ(lines[1], "device: cannot open /dev/hidraw0: Permission denied (errno 13)");
}

}  // namespace
}  // namespace korvane
