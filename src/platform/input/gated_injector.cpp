/*
 * Passes input to the backend under one mutex, or drops it while there is none.
 */
#include "platform/input/gated_injector.h"

namespace korvane {

// hadBackend_ tests the member, already set by declaration order; the parameter is null after the
// move.
GatedInjector::GatedInjector(std::unique_ptr<InputInjector> backend, Opener open)
    : backend_(std::move(backend)), open_(std::move(open)), hadBackend_(backend_ != nullptr) {}

void GatedInjector::KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  if (backend_) backend_->KeyEvent(vk, scan, flags);
}

void GatedInjector::MouseEvent(std::uint32_t flags) {
  std::lock_guard lock(mutex_);
  if (backend_) backend_->MouseEvent(flags);
}

bool GatedInjector::InjectsWithoutWaiting() const {
  std::lock_guard lock(mutex_);
  return !backend_ || backend_->InjectsWithoutWaiting();
}

void GatedInjector::Close() {
  // Outlives the lock below, so the backend is destroyed unlocked and events meanwhile are
  // dropped, not blocked.
  std::unique_ptr<InputInjector> closing;
  {
    std::lock_guard lock(mutex_);
    closing = std::move(backend_);
  }
}

bool GatedInjector::Reopen() {
  if (!hadBackend_) return true;
  if (IsOpen()) return true;
  // Runs unlocked, so another call may set backend_ first; that one stays and this one is
  // destroyed.
  std::unique_ptr<InputInjector> opened = open_ ? open_() : nullptr;
  std::lock_guard lock(mutex_);
  if (!backend_) backend_ = std::move(opened);
  return backend_ != nullptr;
}

bool GatedInjector::IsOpen() const {
  std::lock_guard lock(mutex_);
  return backend_ != nullptr;
}

}  // namespace korvane
