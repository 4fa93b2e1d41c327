#include "device/window_flags.h"

namespace korvane {

std::atomic<std::int32_t> CurrentPage{MainPage};

void ResetWindowFlags() { CurrentPage = MainPage; }

}  // namespace korvane
