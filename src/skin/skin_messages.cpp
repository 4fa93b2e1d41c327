/*
 * Logs the failure with a fixed ENOENT, since callers pass only a path, before the box and the
 * shutdown.
 */
#include "skin/skin_messages.h"

#include <cerrno>

#include "device/window_hooks.h"
#include "platform/log.h"

namespace korvane {

void HandleMissingSkinFile(const std::filesystem::path& file) {
  LogFailure(Fault::System, "cannot start without the skin file", file.string(), ENOENT);
  ShowMessageBox(MissingSkinFileMessage, file.string());
  RunShutdown();
}

}  // namespace korvane
