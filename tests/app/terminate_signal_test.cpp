// SIGTERM ends the program through its own Shutdown, observed through the start-up doubles.
#include "app/terminate_signal.h"

#include <signal.h>

#include <QTimer>

#include "app/start_up.h"
#include "start_up_fixture.h"

namespace korvane {
namespace {

TEST_F(StartUpTest, TerminateSignalEndsTheProgramAsClosingItsWindowDoes) {
  EndOnTerminateSignal();
  QTimer::singleShot(0, [] { raise(SIGTERM); });
  RunMainWindow(services_, [&](CQOV_GMouseDlg&) { timeline_.Clear(); });

  std::vector<std::string> expected = AltReleases();
  for (const char* e : {"tray removed", "report 07 20 00 00", "speed 10"}) expected.push_back(e);
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(FindMainWindow(), nullptr);
}

}  // namespace
}  // namespace korvane
