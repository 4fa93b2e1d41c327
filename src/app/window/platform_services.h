// The services the program runs on: the real ones (app/real_platform.h) in korvane; the emulated
// mouse and the pointer-speed double beside the real input and shell in korvane-demo; recording
// doubles in tests (app/emulated_platform.h).
// Start-up binds them before the worker threads start, and they must outlive the workers
// (the driver stops them: Driver::workers).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "platform/desktop_session.h"
#include "platform/input/gated_injector.h"
#include "platform/hid/hid.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "platform/shell/shell_actions.h"
#include "ui/file_chooser.h"

namespace korvane {

// The caption of the program's message boxes and the main window's title.
inline constexpr char ProgramName[] = "Korvane";

// A message box with ProgramName as caption and an OK button, over owner when given; returns
// when it is closed. Its text (and a question's below) is plain text, whatever names it holds.
void ShowProgramMessage(QWidget* owner, const QString& text);

// Why the last write of this thread failed, in words for a message box: the system's text for its
// errno (in the C library's language), or "the reason is in the log" when it had none.
QString WriteFailureReason();
// The system's text for error, in the C library's language.
QString SystemReason(int error);

// A question before something the user made is replaced or discarded: the question, a button
// with confirm and a cancel button (the default, also for Escape and closing). True only for
// confirm.
bool AskProgramQuestion(QWidget* owner, const QString& question, const QString& confirm);

// Before the QApplication: in a Wayland session that also offers an X display the window takes
// Qt's xcb platform (it runs through Xwayland), unless the user set QT_QPA_PLATFORM.
inline void ChooseQtPlatform(const DesktopSession& session) {
  if (WantsXwayland(session)) setenv("QT_QPA_PLATFORM", "xcb", 0);
}

struct PlatformServices {
  HidBus* hid = nullptr;
  PointerSpeedControl* pointerSpeed = nullptr;
  InputInjector* injector = nullptr;
  ShellActions* shell = nullptr;
  // How a message is shown: ShowProgramMessage unless a test records it instead.
  std::function<void(QWidget* owner, const QString& text)> messageBox = ShowProgramMessage;
  // How a question is asked: AskProgramQuestion unless a test answers it.
  std::function<bool(QWidget* owner, const QString& question, const QString& confirm)> askQuestion =
      AskProgramQuestion;
  // Removes the notification-area icon; unset: the window's own icon (app/tray_icon.h).
  std::function<void()> removeTrayIcon;
  // Adds the notification-area icon before the window hides; true when there is one. Unset: the
  // window's own icon; where the desktop has no tray, hiding only minimises the window.
  std::function<bool()> addTrayIcon;
  // How the import and export controls ask for a file: the dialog, unless a test answers.
  ChooseFileFunction chooseFile = RunFileChooser;
  // Started by the login's autostart (--hidden): without the mouse, start-up waits in the tray
  // for it instead of telling the user and ending.
  bool waitForMouse = false;
  // The injector (also bound as injector) that a switch to another user's session closes and
  // the return reopens; null: the injector stays as it is.
  GatedInjector* gate = nullptr;
};

}  // namespace korvane
