// The main window's UI state: which item is under the pointer, whether the left button holds it,
// and where the function pop-up goes (its windows are in ui/function_menu.h). The window's
// pointer handlers write it and painting reads it to choose each item's look. The page shown,
// CurrentPage, lives in device/window_flags.h beside the prompt's number; everything here belongs to the window thread alone.
#pragma once

#include <cstdint>

#include "ui/window_thread_only.h"

namespace korvane {

// A hot-item value meaning "no item under the pointer".
constexpr std::int32_t NoItem = 255;

extern WindowThreadOnly<std::int32_t> MainHotItem;     // MainLayout item under the pointer, or NoItem
extern WindowThreadOnly<std::int32_t> ColorHotItem;    // ColorLayout item 0..4 under the pointer, or NoItem
extern WindowThreadOnly<std::int32_t> AdvanceHotItem;  // AdvanceLayout item 0..11 under the pointer, or NoItem

// The left button went down while some hot item was not NoItem and has not been released inside
// the window: the hot item is drawn with its down look.
extern WindowThreadOnly<bool> ButtonHeld;

// Where the function pop-up and the left-click warning go, in screen pixels: the bottom-left
// corner of the button field that opened them.
extern WindowThreadOnly<std::int32_t> PopupLeft;
extern WindowThreadOnly<std::int32_t> PopupTop;
// The MainLayout item 17..23 of the button whose function the pop-up edits.
extern WindowThreadOnly<std::int32_t> EditedButtonItem;

// Back to the values the window starts with (no hot items, nothing held, no pop-up position).
void ResetUiState();

}  // namespace korvane
