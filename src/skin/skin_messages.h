// The two ways reading the skin can fail loudly, told through the window's hooks
// (device/window_hooks.h): a message box with an OK button, and for a missing file the program's
// Shutdown. Unbound hooks do nothing, so the readers stay usable (and testable) without a window.
#pragma once

#include "platform/translatable_text.h"

namespace korvane {

inline constexpr char MissingFileMessage[] = KORVANE_TEXT("korvane", "找不到配置文件");
inline constexpr char IniErrorMessage[] = KORVANE_TEXT("korvane", "加载ini错误！");

// A skin INI file is missing: tell the user, then shut the program down.
void HandleMissingSkinFile();

}  // namespace korvane
