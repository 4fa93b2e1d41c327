// Our reading of a HID report descriptor: its top-level collections with the capabilities that
// HidP_GetCaps reports for each (see HidCaps in hid.h) and the report IDs of their input reports
// (see HidReportIds).
//
// Items (HID 1.11, 6.2.2): a prefix byte, bits 0-1 the data size (0, 1, 2 or 4 bytes), bits 2-3 the
// type (0 main, 1 global, 2 local), bits 4-7 the tag; then the data, little-endian. 0xFE starts a
// long item (data size, tag, data), which carries nothing we need and is skipped.
//
// A top-level collection is a Collection item outside any other collection; its usage is the
// first Usage item before it (a 4-byte Usage carries its own page in the high half). Each Input
// and Feature item adds Report Size × Report Count bits to the report of the current Report ID
// in the current top-level collection; a report's byte length is its bits rounded up to bytes
// plus one for the report ID byte, and a collection's length of a kind is that of its longest
// report of that kind. Bit counts saturate instead of wrapping, so a descriptor that declares
// absurd sizes gives the longest length (0xFFFF), which no reader accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/hid/hid.h"

namespace korvane {

struct HidCollection {
  HidCaps caps;
  HidReportIds inputReportIds;

  friend bool operator==(const HidCollection&, const HidCollection&) = default;
};

// The top-level collections in descriptor order; nothing when the descriptor is malformed (an
// item running past the end, End Collection without Collection, Pop without Push, a collection
// left open).
std::optional<std::vector<HidCollection>> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace korvane
