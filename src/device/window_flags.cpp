/*
 * Holds the prompted button's number; start and reset give 0, outside 1..7.
 */
#include "device/window_flags.h"

namespace korvane {

std::atomic<std::int32_t> PromptButtonNumber{0};

void ResetWindowFlags() { PromptButtonNumber = 0; }

}  // namespace korvane
