// The one path from the logic up to the main window: a record of hooks that the window binds at
// start-up and unbinds at teardown (src/app/start_up.cpp, nowhere else). The device link, the
// worker threads, the skin readers and the macro page call the functions below; an unbound hook
// does nothing (an unbound chooser counts as cancelled), so the logic stays usable and testable
// without a window. Plain C++: this library sits below device, skin and macro.
//
//   hook                 called from               what the window does
//   requestRepaint       any thread                invalidates the whole client area; paints only
//                                                  on the window thread, never on the caller's
//   profileDownloaded    any thread                tells the window (on the window thread) that the
//                                                  profile in the mouse changed: a switch was
//                                                  served, or the mouse's DPI or LED button
//                                                  stepped it
//   showMessageBox       window thread only        message box, program name as caption, OK;
//                                                  returns when it is closed
//   showMessageBoxWith   window thread only        the same for a text with %1, which the window
//                                                  fills with the argument after translating it
//   removeTrayIcon       window thread only        deletes the notification-area icon, if any
//   destroyWindow        window thread only        destroys the main window, ending the program
//   shutdown             window thread only        runs the program's Shutdown
//   chooseImportFile     window thread only        open-file chooser of a macro import
//   chooseExportFile     window thread only        save-file chooser of a macro export
//
// The thread that binds the record is the window thread; debug builds (NDEBUG not defined) stop
// the program when a window-thread-only hook is called from any other. A worker thread only ever
// asks for a repaint. The record is replaced whole, so a worker's
// request races neither a bind nor an unbind.
//
// The bound record stays process-wide, beside the driver rather than in it: a process has one
// window, and the skin readers, the macro page and the window-thread checks of debug builds
// (window_thread_only.h) reach it from code that holds no driver.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace korvane {

// Every hook starts unbound, so a test binds only the hooks it watches by name.
struct WindowHooks {
  std::function<void()> requestRepaint{};
  std::function<void(std::string_view text)> showMessageBox{};
  std::function<void()> removeTrayIcon{};
  std::function<void()> destroyWindow{};
  std::function<void()> shutdown{};
  // The macro file choosers (ui/file_chooser.h): macro files first, then all files; the export
  // chooser adds the extension "dat" and asks before overwriting. Empty when cancelled.
  std::function<std::optional<std::filesystem::path>()> chooseImportFile{};
  std::function<std::optional<std::filesystem::path>()> chooseExportFile{};
  std::function<void(std::string_view text, std::string_view argument)> showMessageBoxWith{};
  // Last, so that the records written in order before it stay valid.
  std::function<void()> profileDownloaded{};
};

// Replaces the bound hooks (an empty WindowHooks unbinds them).
void BindWindowHooks(WindowHooks hooks);

void RequestRepaint();
void NoteProfileDownloaded();
void ShowMessageBox(std::string_view text);
// text holds %1 for argument (a file name). Without showMessageBoxWith bound, showMessageBox gets
// the text with the argument put in.
void ShowMessageBox(std::string_view text, std::string_view argument);
void RemoveTrayIcon();
void DestroyMainWindow();
void RunShutdown();
std::optional<std::filesystem::path> ChooseImportFile();
std::optional<std::filesystem::path> ChooseExportFile();

// True on the thread that bound the hooks, and anywhere while none are bound (a test without a
// window).
bool OnWindowThread();

}  // namespace korvane
