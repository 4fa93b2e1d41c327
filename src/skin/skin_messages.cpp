#include "skin/skin_messages.h"

namespace korvane {

std::function<void(const std::string& text)> SkinMessageHook;
std::function<void()> SkinShutdownHook;

void HandleMissingSkinFile() {
  if (SkinMessageHook) SkinMessageHook(MissingFileMessage);
  if (SkinShutdownHook) SkinShutdownHook();
}

}  // namespace korvane
