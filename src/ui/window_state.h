// The main window's state, owned by the window (app/main_window.h) and handed by reference to
// painting, hit tests and the pop-ups: the pointer's state over the window (ui/ui_state.h), the
// function pop-up's (ui/function_menu.h) and the frame of the blink and the swatch
// (ui/status_animations.h), each with its register. A test builds a fresh one.
//
// Still process-wide, all on the window thread (W), until they join the window's state:
//
//   name                    type             writers                  readers          reset
//   skin tables, shape      skin/layout.h,   W (start-up)             W (painting,     empty
//                           window_shape.h                            hit tests)
//   CurrentPage and the     atomic int32s    W, and below the window: W (painting)     ResetProcess-
//   prompt's number         (device/window_  the download                              State (Reset-
//                           flags.h)                                                   WindowFlags)
//
// Kept in the file that alone touches it: the window a posted repaint reaches (app/start_up.cpp;
// bound with the window's hooks, unbound at teardown). The picture cache and the hot items the last
// hover repaint showed belong to their window.
#pragma once

#include "ui/function_menu.h"
#include "ui/status_animations.h"
#include "ui/ui_state.h"

namespace korvane {

struct WindowState {
  UiState ui;
  FunctionMenuState menu;
  AnimationFrame animation;
};

// Puts every process-wide name above back to its start-up value.
// Together with ResetProcessState this is the state of a program that has not started.
void ResetWindowState();

}  // namespace korvane
