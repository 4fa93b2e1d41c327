#include "skin/skin_messages.h"

#include "device/window_hooks.h"

namespace korvane {

void HandleMissingSkinFile() {
  ShowMessageBox(MissingFileMessage);
  RunShutdown();
}

}  // namespace korvane
