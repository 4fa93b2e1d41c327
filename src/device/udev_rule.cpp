/*
 * Builds udev rule text from vendor and product pairs. PairsOf reduces a model list to distinct
 * pairs first, because UdevRule writes a line for each pair it gets, repeats included.
 */
#include "device/udev_rule.h"

#include <algorithm>
#include <cstdio>

namespace korvane {
namespace {

// Keeps the low 16 bits and pads to four digits, so 0x1AB gives "01AB"; udev matches KERNELS
// case-sensitively, so lower case would miss.
std::string Hex4Upper(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

}  // namespace

std::string UdevRule(std::span<const HidAttributes> pairs, UinputLine uinput) {
  std::string names, lines;
  for (const HidAttributes& pair : pairs) {
    const std::string vid = Hex4Upper(pair.VendorID), pid = Hex4Upper(pair.ProductID);
    names += (names.empty() ? "" : ", ") + vid + ":" + pid;
    lines += "SUBSYSTEM==\"hidraw\", KERNELS==\"*:" + vid + ":" + pid + ".*\", TAG+=\"uaccess\"\n";
  }
  if (uinput == UinputLine::Without)
    return "# Korvane: the user logged in at the seat may open the mouse " + names +
           " (its hidraw nodes).\n"
           "# Made by korvanectl udev-rule --without-uinput; after a change run udevadm control --reload\n"
           "# and replug the mouse.\n" +
           lines;
  // The static_node option lets the tag reach /dev/uinput even before the uinput module is loaded.
  return "# Korvane: the user logged in at the seat may open the mouse " + names +
         " (its hidraw nodes) and uinput\n"
         "# (input injection where there is no X server). Made by korvanectl udev-rule; after a change run\n"
         "# udevadm control --reload and replug the mouse.\n" +
         lines + "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", TAG+=\"uaccess\", OPTIONS+=\"static_node=uinput\"\n";
}

std::vector<HidAttributes> PairsOf(std::span<const MouseModel> models) {
  std::vector<HidAttributes> pairs;
  // The linear search keeps first-seen order, which a sorted set would lose.
  for (const MouseModel& model : models)
    if (std::ranges::find(pairs, model.identity) == pairs.end()) pairs.push_back(model.identity);
  return pairs;
}

}  // namespace korvane
