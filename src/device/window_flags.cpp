#include "device/window_flags.h"

namespace korvane {

std::atomic<std::int32_t> CurrentPage{MainPage};
std::atomic<std::int32_t> PromptButtonNumber{0};

void ResetWindowFlags() {
  CurrentPage = MainPage;
  PromptButtonNumber = 0;
}

}  // namespace korvane
