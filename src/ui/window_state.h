// The window side's process-wide state, all of it on the window thread (W): the pointer's state
// over the main window (ui_state.h), the open pop-up and its rows (function_menu.h), the skin's
// tables and window shape as the window reads them (skin/layout.h, skin/window_shape.h).
//
//   name                    type             writers                  readers          reset
//   MainHotItem             int32            W (pointer handlers)     W (painting)     NoItem
//   ColorHotItem            int32            W (pointer handlers)     W (painting)     NoItem
//   AdvanceHotItem          int32            W (pointer handlers)     W (painting)     NoItem
//   ButtonHeld              bool             W (pointer handlers)     W (painting)     false
//   PopupLeft, PopupTop     int32            W (opening a pop-up)     W (placement)    0
//   EditedButtonItem        int32            W (opening a pop-up)     W (a choice)     0
//   PopUp                   FunctionPopUp    W (the lists, the        W                no lists, no
//                                            main window's paint)                      requests
//   MenuHotRow              int32            W (first list)           W (its paint)    NoRow
//   MenuHeld                bool             W (first list)           W (its paint)    false
//   SubMenuItemCount        int32            W (second list)          W                0
//   LastSubMenuChoice       int32            W (second list)          W                0
//   LastChooserFolder       path             W (a chosen file)        W (next chooser) empty
//   StatusNote              string           W (the active profile    W (painting)     empty
//                                            shown)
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
// hover repaint showed belong to their window. Every plain value of ui_state.h is a
// WindowThreadOnly: debug builds stop a thread other than the window's that touches it.
#pragma once

namespace korvane {

// Puts every name above back to its start-up value; open lists are destroyed. Together with
// ResetProcessState this is the state of a program that has not started.
void ResetWindowState();

}  // namespace korvane
