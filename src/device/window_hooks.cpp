#include "device/window_hooks.h"

#include <atomic>
#include <memory>

namespace korvane {
namespace {

// Workers call the hooks while the window may bind them, so the bound set is swapped whole.
std::atomic<std::shared_ptr<const WindowHooks>> Bound{std::make_shared<const WindowHooks>()};

}  // namespace

void BindWindowHooks(WindowHooks hooks) { Bound.store(std::make_shared<const WindowHooks>(std::move(hooks))); }

void RequestRepaint() {
  auto hooks = Bound.load();
  if (hooks->requestRepaint) hooks->requestRepaint();
}

void ShowMessageBox(std::string_view text) {
  auto hooks = Bound.load();
  if (hooks->showMessageBox) hooks->showMessageBox(text);
}

void RemoveTrayIcon() {
  auto hooks = Bound.load();
  if (hooks->removeTrayIcon) hooks->removeTrayIcon();
}

void DestroyMainWindow() {
  auto hooks = Bound.load();
  if (hooks->destroyWindow) hooks->destroyWindow();
}

}  // namespace korvane
