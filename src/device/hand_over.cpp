#include "device/hand_over.h"

namespace korvane {

std::atomic<std::int32_t> HostFunctionPending{0};
std::atomic<std::uint8_t> PendingHostCode{0};
std::atomic<std::int32_t> MacroStopRequest{0};

void ClearHandOver() {
  HostFunctionPending = 0;
  PendingHostCode = 0;
  MacroStopRequest = 0;
}

}  // namespace korvane
