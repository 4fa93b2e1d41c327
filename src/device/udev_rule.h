// The udev rule that lets the user at the seat open the mouse's hidraw nodes and uinput.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "device/mouse_model.h"
#include "platform/hid/hid.h"

namespace korvane {

// The rule for mice with these pairs, one hidraw line each. The kernel names a HID device
// BUS:VVVV:PPPP.N (upper-case hexadecimal) whatever bus it came by (USB, Bluetooth, uhid), so the
// match on that name covers each of them. uaccess gives the user at the seat an ACL on the node;
// the rule has to come before 73-seat-late.rules, which applies it.
std::string UdevRule(std::span<const HidAttributes> pairs);

// The identity pairs of these models, in their order, each once.
std::vector<HidAttributes> PairsOf(std::span<const MouseModel> models);

}  // namespace korvane
