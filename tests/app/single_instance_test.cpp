// One copy per user: a later copy asks the first to bring its window back and ends.
#include "app/single_instance.h"

#include <chrono>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/app_directory.h"
#include "app/main_window.h"
#include "app/platform_services.h"
#include "support/eventually.h"
#include "support/window_events.h"

namespace korvane {
namespace {

// The process id keeps parallel runs apart and the test name keeps tests apart; calls within one
// test give the same name, so copies made there compete.
QString UniqueName() {
  return QStringLiteral("korvane-test-%1-%2")
      .arg(getpid())
      .arg(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// Runs window events while waiting, so that requests to the first copy can be handled on this
// thread. The qualified name is needed, as this function hides the outer one.
bool Eventually(const std::function<bool()>& condition) { return korvane::Eventually(condition, RunWindowEvents); }

TEST(SingleInstanceTest, LaterCopyAsksTheFirstToRestoreAndEnds) {
  const QString name = UniqueName();
  int restores = 0;
  SingleInstance first(name);
  ASSERT_TRUE(first.Claim([&] { ++restores; }));

  SingleInstance second(name);
  EXPECT_FALSE(second.Claim([] { ADD_FAILURE() << "the later copy must not listen"; }));
  // The request is handled in the event loop, after the second Claim has returned.
  EXPECT_TRUE(Eventually([&] { return restores == 1; }));
}

TEST(SingleInstanceTest, LaterCopyEndsSilentlyWhileTheFirstIsStillStarting) {
  // The lock is held, but nobody listens yet.
  const QString name = UniqueName();
  // Must be the very path SingleInstance locks; with another one the later copy would claim the
  // name and the test would fail.
  QLockFile held(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(name) + ".lock");
  ASSERT_TRUE(held.tryLock(0));
  SingleInstance later(name);
  EXPECT_FALSE(later.Claim({}));
}

TEST(SingleInstanceTest, TheNameIsFreeAgainOnceTheFirstCopyEnded) {
  const QString name = UniqueName();
  {
    SingleInstance first(name);
    ASSERT_TRUE(first.Claim({}));
  }
  SingleInstance next(name);
  EXPECT_TRUE(next.Claim({}));
}

TEST(SingleInstanceTest, RestoreBringsAHiddenOrMinimisedWindowBack) {
  const QString name = UniqueName();
  CQOV_GMouseDlg window;
  window.setWindowTitle(QString::fromUtf8(ProgramName));
  window.resize(200, 100);
  window.showMinimized();
  // Hidden on top of minimised, so Restore has to undo both states.
  window.hide();
  SingleInstance first(name);
  ASSERT_TRUE(first.Claim([] {
    if (CQOV_GMouseDlg* found = FindMainWindow()) found->Restore();
  }));
  // This copy is gone at the end of the statement, so its request must outlive it to reach the
  // first.
  SingleInstance(name).Claim({});
  EXPECT_TRUE(Eventually([&] { return window.isVisible() && !window.isMinimized(); }));
}

TEST(AppDirectoryTest, IsTheExecutablesFolder) {
  EXPECT_EQ(QString::fromStdString(ExecutableDirectory().string()), QCoreApplication::applicationDirPath());
}

}  // namespace
}  // namespace korvane
