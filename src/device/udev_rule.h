// The udev rule that lets the user at the seat open the mouse's hidraw nodes, and uinput unless left out.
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
//
// With uinput, a last line gives the user at the seat /dev/uinput too, for input injection where
// there is no X server. udev sets the ACL, and the kernel checks it at open only: every program of
// that user can open it and keep a virtual keyboard open into the next user's session.
enum class UinputLine { With, Without };
std::string UdevRule(std::span<const HidAttributes> pairs, UinputLine uinput = UinputLine::With);

// The identity pairs of these models, in their order, each once.
std::vector<HidAttributes> PairsOf(std::span<const MouseModel> models);

}  // namespace korvane
