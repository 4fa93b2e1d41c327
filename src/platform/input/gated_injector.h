// An injector that can let go of its backend and take it again. While the user's session is not
// the active one (another user at the seat), nothing is injected and the backend is closed: the
// uinput device goes (releasing the keys it held) and /dev/uinput with it; a user switched in
// meanwhile gets no input of ours.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/input/input_injector.h"

namespace korvane {

class GatedInjector final : public InputInjector {
 public:
  using Opener = std::function<std::unique_ptr<InputInjector>()>;
  // backend: open now (may be null: no backend); open: how it is opened again.
  GatedInjector(std::unique_ptr<InputInjector> backend, Opener open);

  // Dropped while closed.
  void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
  void MouseEvent(std::uint32_t flags) override;
  // The backend's answer; closed, nothing waits (calls are dropped).
  bool InjectsWithoutWaiting() const override;

  // The backend goes. Calls in progress finish first.
  void Close();
  // The backend opened again; false when one was open at first and cannot be opened again (its
  // opener logs why).
  bool Reopen();
  bool IsOpen() const;

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<InputInjector> backend_;
  Opener open_;
  bool hadBackend_;
};

}  // namespace korvane
