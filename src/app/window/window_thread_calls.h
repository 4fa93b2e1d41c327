// Calls handed to the window thread from any thread: how a profile switch came out reaches the
// window that asked for it. A call waits under a lock until the window thread takes it; what goes
// through Qt's event queue is only a named call of the receiver's RunPostedCalls slot, carrying
// nothing, so the hand-over of the calls themselves is the lock's. Once the receiver is detached
// (it is going away), a call posted is dropped.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <QObject>

namespace korvane {

class WindowThreadCalls {
 public:
  // receiver lives on the window thread and has the slot RunPostedCalls, which calls RunPosted.
  explicit WindowThreadCalls(QObject& receiver) : receiver_(&receiver) {}

  // Any thread.
  void Post(std::function<void()> call);
  // The window thread: runs the calls posted so far, oldest first.
  void RunPosted();
  // The window thread, before the receiver goes.
  void Detach();

 private:
  std::mutex mutex_;
  QObject* receiver_;
  std::vector<std::function<void()>> calls_;
};

}  // namespace korvane
