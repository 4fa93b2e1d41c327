// One event of a macro as the tests compare them: the key or button code, the action (1 press,
// 2 release) and the delay in milliseconds; printed as (code,action,delay) in a failure.
#pragma once

#include <cstdint>
#include <ostream>

namespace korvane {

struct Event {
  std::uint8_t code;
  std::uint8_t action;
  std::uint16_t delay;
  bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os) {
  *os << "(" << int(e.code) << "," << int(e.action) << "," << e.delay << ")";
}

}  // namespace korvane
