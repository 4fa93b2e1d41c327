// Qt's own messages in the program's log: warnings as failures of the system with their category,
// information as information lines.
#include "app/life/qt_messages.h"

#include <string>
#include <vector>

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include "platform/log.h"

namespace korvane {
namespace {

Q_LOGGING_CATEGORY(WindowCategory, "korvane.window")

TEST(QtMessagesTest, GoIntoTheLog) {
  std::vector<std::string> lines;
  SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  RouteQtMessages();
  DisplayOpened();
  qWarning("a plain warning");
  qCWarning(WindowCategory, "a window warning");
  qCritical("a critical message");
  qInfo("an information");
  qInstallMessageHandler(nullptr);
  SetLogSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"system: a plain warning", "system: korvane.window: a window warning",
                                             "system: a critical message", "an information"}));
}

}  // namespace
}  // namespace korvane
