// A Linux eventfd used as a sticky flag that poll() can watch: Signal makes the descriptor
// readable until Clear. Safe from any thread.
#pragma once

namespace korvane {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  void Signal();
  void Clear();
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};

}  // namespace korvane
