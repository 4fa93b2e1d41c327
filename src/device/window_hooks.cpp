#include "device/window_hooks.h"

#include <cassert>
#include <string>
#include <thread>
#include <type_traits>

#include "device/shared_slot.h"

namespace korvane {
namespace {

// The hooks and the thread that bound them: the window thread.
struct BoundHooks {
  WindowHooks hooks;
  std::thread::id windowThread;
};

// Workers call the hooks while the window may bind them, so the bound set is replaced whole.
SharedSlot<const BoundHooks> Bound;

// The bound hook of one kind, called with the bound record kept alive; R{} when unbound.
// Debug builds stop a window-thread-only hook called from another thread.
template <typename R, typename... Args>
R Call(bool anyThread, std::function<R(Args...)> WindowHooks::*hook, Args... args) {
  auto bound = Bound.load();
  if (!bound || !(bound->hooks.*hook)) {
    if constexpr (std::is_void_v<R>) return;
    else return R{};
  }
  assert(anyThread || bound->windowThread == std::this_thread::get_id());
  (void)anyThread;
  return (bound->hooks.*hook)(args...);
}

constexpr bool AnyThread = true;
constexpr bool WindowThreadOnly = false;

}  // namespace

void BindWindowHooks(WindowHooks hooks) {
  Bound.store(std::make_shared<const BoundHooks>(BoundHooks{std::move(hooks), std::this_thread::get_id()}));
}

void RequestRepaint() { Call(AnyThread, &WindowHooks::requestRepaint); }
void NoteProfileDownloaded() { Call(AnyThread, &WindowHooks::profileDownloaded); }
void ShowMessageBox(std::string_view text) { Call(WindowThreadOnly, &WindowHooks::showMessageBox, text); }
void ShowMessageBox(std::string_view text, std::string_view argument) {
  if (auto bound = Bound.load(); bound && bound->hooks.showMessageBoxWith) {
    Call(WindowThreadOnly, &WindowHooks::showMessageBoxWith, text, argument);
    return;
  }
  std::string filled(text);
  if (const std::size_t at = filled.find("%1"); at != std::string::npos) filled.replace(at, 2, argument);
  ShowMessageBox(std::string_view(filled));
}
void RemoveTrayIcon() { Call(WindowThreadOnly, &WindowHooks::removeTrayIcon); }
void DestroyMainWindow() { Call(WindowThreadOnly, &WindowHooks::destroyWindow); }
void RunShutdown() { Call(WindowThreadOnly, &WindowHooks::shutdown); }
std::optional<std::filesystem::path> ChooseImportFile() {
  return Call(WindowThreadOnly, &WindowHooks::chooseImportFile);
}
std::optional<std::filesystem::path> ChooseExportFile() {
  return Call(WindowThreadOnly, &WindowHooks::chooseExportFile);
}

bool OnWindowThread() {
  auto bound = Bound.load();
  return !bound || bound->windowThread == std::this_thread::get_id();
}

}  // namespace korvane
