/*
 * Defines the one page number that window and worker threads share atomically.
 */
#include "device/current_page.h"

namespace korvane {

std::atomic<std::int32_t> CurrentPage{MainPage};

}  // namespace korvane
