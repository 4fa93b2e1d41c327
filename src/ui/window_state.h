// The main window's state, owned by the window (app/main_window.h) and handed by reference to
// painting, hit tests and the pop-ups: the pointer's state over the window (ui/ui_state.h, with its
// register). A test builds a fresh one.
//
// Still process-wide, all on the window thread (W), until they join the window's state:
//
//   name                    type             writers                  readers          reset
//   PopUp                   FunctionPopUp    W (the lists, the        W                no lists, no
//                                            main window's paint)                      requests
//   MenuHotRow              int32            W (first list)           W (its paint)    NoRow
//   MenuHeld                bool             W (first list)           W (its paint)    false
//   SubMenuItemCount        int32            W (second list)          W                0
//   LastSubMenuChoice       int32            W (second list)          W                0
//   skin tables, shape      skin/layout.h,   W (start-up)             W (painting,     empty
//                           window_shape.h                            hit tests)
//   BlinkVisible            int32            W (the blink's timer)    W (painting)     1
//   PreviewColorIndex       int32            W (the swatch's timer)   W (painting)     0
//   PreviewDark             int32            W (the swatch's timer)   W (painting)     0
//   CurrentPage and the     atomic int32s    W, and below the window: W (painting)     ResetProcess-
//   prompt's number         (device/window_  the download                              State (Reset-
//                           flags.h)                                                   WindowFlags)
//
// Kept in the file that alone touches it: the window a posted repaint reaches (app/start_up.cpp;
// bound with the window's hooks, unbound at teardown). The picture cache and the hot items the last
// hover repaint showed belong to their window.
#pragma once

#include "ui/ui_state.h"

namespace korvane {

struct WindowState {
  UiState ui;
};

// Puts every process-wide name above back to its start-up value; open lists are destroyed.
// Together with ResetProcessState this is the state of a program that has not started.
void ResetWindowState();

}  // namespace korvane
