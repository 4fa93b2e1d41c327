#include "app/window/window_thread_calls.h"

#include <utility>

#include "platform/log.h"

namespace korvane {

void WindowThreadCalls::Post(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  if (!receiver_) return;
  calls_.push_back(std::move(call));
  // One wake-up for the calls waiting; under the lock, so that the receiver cannot go meanwhile.
  if (calls_.size() == 1 && !QMetaObject::invokeMethod(receiver_, "RunPostedCalls", Qt::QueuedConnection))
    LogFailure(Fault::Ours, "cannot post to the window thread:", "RunPostedCalls");
}

void WindowThreadCalls::RunPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(mutex_);
    calls = std::exchange(calls_, {});
  }
  for (const auto& call : calls) call();
}

void WindowThreadCalls::Detach() {
  std::lock_guard lock(mutex_);
  receiver_ = nullptr;
  calls_.clear();
}

}  // namespace korvane
