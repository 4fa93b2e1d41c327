// The two ways reading the skin can fail loudly, told through the window's hooks
// (device/window_hooks.h): a message box with an OK button, and for a missing file the program's
// Shutdown. Unbound hooks do nothing, so the readers stay usable (and testable) without a window.
#pragma once

#include <filesystem>

#include "platform/translatable_text.h"

namespace korvane {

// "A file of the skin is missing: %1 / Korvane cannot start without it. Reinstall Korvane to put
// it back."
inline constexpr char MissingSkinFileMessage[] =
    KORVANE_TEXT("korvane", "找不到皮肤文件：%1\nKorvane 没有它无法启动。请重新安装 Korvane 以恢复该文件。");
inline constexpr char IniErrorMessage[] = KORVANE_TEXT("korvane", "加载ini错误！");

// A skin INI file is missing: logged and told with its name, then the program shut down.
void HandleMissingSkinFile(const std::filesystem::path& file);

}  // namespace korvane
