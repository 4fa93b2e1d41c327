#include "device/worker_threads.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "device_fixture.h"

namespace korvane {
namespace {

using WorkerThreadsTest = DeviceTest;

TEST_F(WorkerThreadsTest, StoppingCutsALongSleepShortAndJoins) {
  std::atomic<int> slept{-1};
  ASSERT_TRUE(
      driver_.workers.Start(Worker::FunctionExecutor, [&] { slept = driver_.workers.Sleep(std::chrono::hours(1)); }));
  driver_.workers.Stop();
  EXPECT_EQ(slept, 0);
  EXPECT_TRUE(driver_.workers.Stopping());
}

TEST_F(WorkerThreadsTest, NothingStartsWhileStopping) {
  driver_.workers.Stop();
  EXPECT_FALSE(driver_.workers.Start(Worker::SettingsFile, [] {}));
  driver_.workers.Resume();
  std::atomic<bool> ran{false};
  EXPECT_TRUE(driver_.workers.Start(Worker::SettingsFile, [&] { ran = true; }));
  driver_.workers.Stop();
  EXPECT_TRUE(ran);
}

TEST_F(WorkerThreadsTest, ARestartJoinsTheFinishedRun) {
  std::atomic<int> runs{0};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_.workers.Start(Worker::SettingsFile, [&] { ++runs; }));
  driver_.workers.Stop();
  EXPECT_EQ(runs, 3);
}

TEST_F(WorkerThreadsTest, AStartDuringALiveRunNeverWaitsAndRunsAfterItAlone) {
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  std::atomic<bool> release{false};
  auto run = [&](int n) {
    return [&, n] {
      mostInside = std::max(mostInside.load(), ++inside);
      while (n == 1 && !release) std::this_thread::yield();
      {
        std::lock_guard lock(mutex);
        order.push_back(n);
      }
      --inside;
    };
  };
  ASSERT_TRUE(driver_.workers.Start(Worker::SettingsFile, run(1)));
  ASSERT_TRUE(Eventually([&] { return inside == 1; }));
  EXPECT_TRUE(
      ReturnsWithoutWaiting([&] { driver_.workers.Start(Worker::SettingsFile, run(2)); }, [&] { release = true; }))
      << "the start waited for the live run";
  release = true;
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(mutex);
    return order.size() == 2;
  }));
  driver_.workers.Stop();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(mostInside, 1);
}

}  // namespace
}  // namespace korvane
