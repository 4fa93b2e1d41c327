// What the device link and the worker threads ask of the main window. The window binds the hooks
// once it exists; an unbound hook does nothing. Callable from any thread: a worker only ever asks
// for a repaint, and the window paints on its own thread.
#pragma once

#include <functional>
#include <string_view>

namespace korvane {

struct WindowHooks {
  // Invalidate the whole client area with background erase; never paints on the caller's thread.
  std::function<void()> requestRepaint;
  // A message box with the program's name as caption and an OK button; returns when closed.
  std::function<void(std::string_view text)> showMessageBox;
  std::function<void()> removeTrayIcon;
  // Destroys the main window, which ends the program.
  std::function<void()> destroyWindow;
};

// Replaces the bound hooks (an empty WindowHooks unbinds them).
void BindWindowHooks(WindowHooks hooks);

void RequestRepaint();
void ShowMessageBox(std::string_view text);
void RemoveTrayIcon();
void DestroyMainWindow();

}  // namespace korvane
