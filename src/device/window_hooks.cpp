#include "device/window_hooks.h"

#include "device/shared_slot.h"

namespace korvane {
namespace {

// Workers call the hooks while the window may bind them, so the bound set is replaced whole.
SharedSlot<const WindowHooks> Bound;

}  // namespace

void BindWindowHooks(WindowHooks hooks) { Bound.store(std::make_shared<const WindowHooks>(std::move(hooks))); }

void RequestRepaint() {
  auto hooks = Bound.load();
  if (hooks && hooks->requestRepaint) hooks->requestRepaint();
}

void ShowMessageBox(std::string_view text) {
  auto hooks = Bound.load();
  if (hooks && hooks->showMessageBox) hooks->showMessageBox(text);
}

void RemoveTrayIcon() {
  auto hooks = Bound.load();
  if (hooks && hooks->removeTrayIcon) hooks->removeTrayIcon();
}

void DestroyMainWindow() {
  auto hooks = Bound.load();
  if (hooks && hooks->destroyWindow) hooks->destroyWindow();
}

}  // namespace korvane
