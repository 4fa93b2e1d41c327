// The main window's pointer state: the page shown, which item is under the pointer, whether the left button holds
// it, where the function pop-up goes (its windows are in ui/function_menu.h), and the two values
// the window keeps between actions (the status line's note, the last chooser's folder). The
// window owns one (ui/window_state.h) and hands it by reference to painting and its pop-ups; a
// test builds a fresh window or a fresh state instead of resetting anything. All of it belongs to
// the window thread (W).
//
//   name                 type    writers                          readers             starts as
//   CurrentPage          int32   W (the tabs)                     W (painting, hit    MainPage
//                                                                 tests, the blink)
//   MainHotItem          int32   W (pointer handlers)             W (painting)        NoItem
//   ColorHotItem         int32   W (pointer handlers)             W (painting)        NoItem
//   AdvanceHotItem       int32   W (pointer handlers)             W (painting)        NoItem
//   ButtonHeld           bool    W (pointer handlers)             W (painting)        false
//   PopupLeft, PopupTop  int32   W (opening a pop-up)             W (placement)       0
//   EditedButtonItem     int32   W (opening a pop-up)             W (a choice)        0
//   StatusNote           string  W (the active profile shown)     W (painting)        empty
//   LastChooserFolder    path    W (a chosen file)                W (next chooser)    empty
//
// The WindowThreadOnly values stop a debug build when another thread touches them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ui/window_pages.h"
#include "ui/window_thread_only.h"

namespace korvane {

// A hot-item value meaning "no item under the pointer".
constexpr std::int32_t NoItem = 255;

struct UiState {
  // The page shown: MainPage, AdvancedPage or ColorPage.
  WindowThreadOnly<std::int32_t> CurrentPage = MainPage;
  WindowThreadOnly<std::int32_t> MainHotItem = NoItem;     // MainLayout item under the pointer, or NoItem
  WindowThreadOnly<std::int32_t> ColorHotItem = NoItem;    // ColorLayout item 0..4 under the pointer, or NoItem
  WindowThreadOnly<std::int32_t> AdvanceHotItem = NoItem;  // AdvanceLayout item 0..11 under the pointer, or NoItem

  // The left button went down while some hot item was not NoItem and has not been released inside
  // the window: the hot item is drawn with its down look.
  WindowThreadOnly<bool> ButtonHeld = false;

  // Where the function pop-up and the left-click warning go, in screen pixels: the bottom-left
  // corner of the button field that opened them.
  WindowThreadOnly<std::int32_t> PopupLeft = 0;
  WindowThreadOnly<std::int32_t> PopupTop = 0;
  // The MainLayout item 17..23 of the button whose function the pop-up edits.
  WindowThreadOnly<std::int32_t> EditedButtonItem = 0;

  // What the status line adds while the driver runs: the profile in the mouse and the application
  // that chose it ("配置 2：firefox"); empty adds nothing.
  std::string StatusNote;
  // The folder of the last file a chooser gave (empty: none yet).
  std::filesystem::path LastChooserFolder;
};

}  // namespace korvane
