// The main window's state, owned by the window (app/main_window.h) and handed by reference to
// painting, hit tests and the pop-ups: the pointer's state over the window (ui/ui_state.h), the
// function pop-up's (ui/function_menu.h), the frame of the blink and the swatch
// (ui/status_animations.h), the skin's tables as start-up read them (skin/layout.h), the
// window's shape (skin/window_shape.h) and the macro page's state (macro/macro_page.h), each with
// its register. A test builds a fresh one.
//
// Kept in the file that alone touches it: the window a posted repaint reaches (app/start_up.cpp;
// bound with the window's hooks, unbound at teardown). The picture cache and the hot items the last
// hover repaint showed belong to their window.
#pragma once

#include "macro/macro_page.h"
#include "skin/layout.h"
#include "skin/window_shape.h"
#include "ui/function_menu.h"
#include "ui/status_animations.h"
#include "ui/ui_state.h"

namespace korvane {

struct WindowState {
  UiState ui;
  FunctionMenuState menu;
  AnimationFrame animation;
  SkinLayout skin;
  WindowShape shape;
  MacroPageState macro;
};

}  // namespace korvane
