// SIGTERM, SIGINT and SIGHUP end the program through its own Shutdown, observed through the
// start-up doubles.
#include "app/life/terminate_signal.h"

#include <signal.h>

#include <QCoreApplication>
#include <QTimer>

#include "app/life/start_up.h"
#include "app/start_up_fixture.h"

namespace korvane {
namespace {

class EndingSignalTest : public StartUpTest, public testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, EndsTheProgramAsClosingItsWindowDoes) {
  EndOnTerminateSignal();
  QTimer::singleShot(0, [] { raise(GetParam()); });
  RunMainWindow(driver_, services_, [&](CQOV_GMouseDlg&) { timeline_.Clear(); });

  std::vector<std::string> expected = AltReleases();
  for (const char* e : {"tray removed", "report 07 20 00 00", "speed 10"}) expected.push_back(e);
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(FindMainWindow(), nullptr);
  EXPECT_TRUE(EndedBySignal());
  // The signal ended every loop of this thread, and a loop started later returns at once: an
  // application loop of its own clears that for the next test run in this process.
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, testing::ValuesIn(EndingSignals),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace korvane
