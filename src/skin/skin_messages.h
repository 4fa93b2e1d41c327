// The two ways reading the skin can fail loudly. The application binds the hooks at start-up: the
// message hook shows a message box with an OK button and returns when it is closed, the shutdown
// hook runs the program's Shutdown. Unbound hooks do nothing, so the readers stay usable (and
// testable) without a window.
#pragma once

#include <functional>
#include <string>

namespace korvane {

inline constexpr char MissingFileMessage[] = "找不到配置文件";
inline constexpr char IniErrorMessage[] = "加载ini错误！";

extern std::function<void(const std::string& text)> SkinMessageHook;
extern std::function<void()> SkinShutdownHook;

// A skin INI file is missing: tell the user, then shut the program down.
void HandleMissingSkinFile();

}  // namespace korvane
