// The supported mouse: its identity pair and the two vendor collections the program uses.
// The pair is ours to choose until the firmware's own is fixed (pid.codes' test pair for now);
// this is the one place in the code to change it, together with the packaging's udev rule.
#pragma once

#include <cstdint>

namespace korvane {

constexpr std::uint16_t MouseVendorID = 0x1209;
constexpr std::uint16_t MouseProductID = 0x0001;

// Input reports (presses, confirmation) arrive on this collection.
constexpr std::uint16_t ReadUsagePage = 0xFF00;
// Feature reports go to this one.
constexpr std::uint16_t WriteUsagePage = 0xFF01;
constexpr std::uint16_t VendorUsage = 1;

}  // namespace korvane
