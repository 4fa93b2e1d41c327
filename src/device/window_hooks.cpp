#include "device/window_hooks.h"

#include "device/shared_slot.h"

namespace korvane {
namespace {

// Workers call the hooks while the window may bind them, so the bound set is replaced whole.
SharedSlot<const WindowHooks> Bound;

// The bound hook of one kind, called with the bound record kept alive; R{} when unbound.
template <typename R, typename... Args>
R Call(std::function<R(Args...)> WindowHooks::*hook, Args... args) {
  auto hooks = Bound.load();
  if (!hooks || !((*hooks).*hook)) return R{};
  return ((*hooks).*hook)(args...);
}

}  // namespace

void BindWindowHooks(WindowHooks hooks) { Bound.store(std::make_shared<const WindowHooks>(std::move(hooks))); }

void RequestRepaint() { Call(&WindowHooks::requestRepaint); }
void ShowMessageBox(std::string_view text) { Call(&WindowHooks::showMessageBox, text); }
void RemoveTrayIcon() { Call(&WindowHooks::removeTrayIcon); }
void DestroyMainWindow() { Call(&WindowHooks::destroyWindow); }
void RunShutdown() { Call(&WindowHooks::shutdown); }
std::optional<std::filesystem::path> ChooseImportFile() { return Call(&WindowHooks::chooseImportFile); }
std::optional<std::filesystem::path> ChooseExportFile() { return Call(&WindowHooks::chooseExportFile); }

}  // namespace korvane
