#include "device/worker_threads.h"

namespace korvane {

void WorkerThreads::Run(WorkerSlot& slot, std::function<void()> body) {
  for (;;) {
    body();
    std::lock_guard lock(threadsMutex_);
    // Deciding to end under the lock closes the gap in which a starter could still see the run
    // live and queue behind a thread that is about to leave. Queued runs still run during a
    // stop (their pauses return at once), so that each clears the running flag its starter set.
    if (slot.queued.empty()) {
      slot.live = false;
      return;
    }
    body = std::move(slot.queued.front());
    slot.queued.pop_front();
  }
}

bool WorkerThreads::Start(Worker worker, std::function<void()> body) {
  std::lock_guard lock(threadsMutex_);
  if (stopping_) return false;
  WorkerSlot& slot = slots_[static_cast<std::size_t>(worker)];
  if (slot.live) {
    slot.queued.push_back(std::move(body));
    return true;
  }
  // The last thread left its loop under this lock and does nothing after it: the join is
  // immediate.
  if (slot.thread.joinable()) slot.thread.join();
  slot.live = true;
  slot.thread = std::thread(&WorkerThreads::Run, this, std::ref(slot), std::move(body));
  return true;
}

void WorkerThreads::SetPauseHook(std::function<bool(std::chrono::milliseconds)> hook) {
  pauseHook_.store(hook ? std::make_shared<const std::function<bool(std::chrono::milliseconds)>>(std::move(hook))
                        : nullptr);
}

bool WorkerThreads::Sleep(std::chrono::milliseconds d) {
  if (auto hook = pauseHook_.load()) return !stopping_ && (*hook)(d);
  std::unique_lock lock(sleepMutex_);
  return !sleepWake_.wait_for(lock, d, [this] { return stopping_.load(); });
}

bool WorkerThreads::Wait(const std::function<bool()>& ready) {
  std::unique_lock lock(sleepMutex_);
  sleepWake_.wait(lock, [&] { return stopping_ || ready(); });
  return !stopping_;
}

void WorkerThreads::Wake() {
  // Taking the lock orders the flag's store before a waiter's check: no wake-up is lost.
  { std::lock_guard lock(sleepMutex_); }
  sleepWake_.notify_all();
}

bool WorkerThreads::PublishMonitorRead(std::shared_ptr<HidHandle> handle) {
  // Stored before the stop signal is looked at: either Stop sees this handle and wakes it, or the
  // monitor sees the stop and does not read.
  monitorRead_.store(std::move(handle));
  return !stopping_;
}

void WorkerThreads::Stop() {
  {
    std::lock_guard lock(sleepMutex_);
    stopping_ = true;
  }
  sleepWake_.notify_all();
  if (auto read = monitorRead_.load()) read->Wake();
  std::array<std::thread, WorkerCount> threads;
  {
    std::lock_guard lock(threadsMutex_);
    for (std::size_t i = 0; i < WorkerCount; ++i) threads[i] = std::move(slots_[i].thread);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
  monitorRead_.store(nullptr);
}

std::chrono::steady_clock::time_point WorkerThreads::Now() const {
  if (pauseHook_.load()) return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(testClock_));
  return std::chrono::steady_clock::now();
}

bool WorkerThreads::SleepUntil(std::chrono::steady_clock::time_point deadline) {
  if (auto hook = pauseHook_.load()) {
    const auto left = deadline - Now();
    if (left <= left.zero()) return !stopping_;
    testClock_ = deadline.time_since_epoch().count();
    return !stopping_ && (*hook)(std::chrono::ceil<std::chrono::milliseconds>(left));
  }
  std::unique_lock lock(sleepMutex_);
  return !sleepWake_.wait_until(lock, deadline, [this] { return stopping_.load(); });
}

void WorkerThreads::AdvanceClock(std::chrono::milliseconds late) {
  testClock_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(late).count();
}

}  // namespace korvane
