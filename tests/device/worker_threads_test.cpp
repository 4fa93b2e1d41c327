#include "device/worker_threads.h"

#include "device/blink_thread.h"
#include "device_fixture.h"

namespace korvane {
namespace {

using WorkerThreadsTest = DeviceTest;

TEST_F(WorkerThreadsTest, StoppingCutsALongSleepShortAndJoins) {
  std::atomic<int> slept{-1};
  ASSERT_TRUE(StartWorker(Worker::FunctionExecutor, [&] { slept = WorkerSleep(std::chrono::hours(1)); }));
  StopWorkers();
  EXPECT_EQ(slept, 0);
  EXPECT_TRUE(WorkersStopping());
}

TEST_F(WorkerThreadsTest, NothingStartsWhileStopping) {
  StopWorkers();
  EXPECT_FALSE(StartWorker(Worker::LedPreview, [] {}));
  StartBlinkThread();
  EXPECT_EQ(BlinkThreadRunning, 0);
  ResumeWorkers();
  std::atomic<bool> ran{false};
  EXPECT_TRUE(StartWorker(Worker::LedPreview, [&] { ran = true; }));
  StopWorkers();
  EXPECT_TRUE(ran);
}

TEST_F(WorkerThreadsTest, ARestartJoinsTheFinishedRun) {
  std::atomic<int> runs{0};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(StartWorker(Worker::Blink, [&] { ++runs; }));
  StopWorkers();
  EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace korvane
