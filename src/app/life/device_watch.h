// The mouse's arrival and removal, as the window learns of them: the HID bus's change descriptor
// is watched by the window's event loop, and every change is handed to OnDeviceChange on the
// window thread.
#pragma once

#include <functional>

#include "app/window/main_window.h"

namespace korvane {

// Watches the HidSystem of the window's driver for changes for as long as the window lives, and
// calls afterChanges (when given) once the changes of a wake-up were handed on. Nothing to watch before the search
// registered for changes (no mouse found).
void WatchDeviceChanges(CQOV_GMouseDlg& window, std::function<void()> afterChanges = {});

}  // namespace korvane
