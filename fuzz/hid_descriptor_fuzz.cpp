// Any report descriptor: the parser never crashes, and a report length never wraps: an Input or
// Feature item that alone declares more than 0xFFFF bytes leaves its top-level collection with
// the saturated length 0xFFFF (or the descriptor is refused).
//
// The harness walks the items itself (prefix byte, 0/1/2/4 data bytes, long items skipped),
// following Report Size and Report Count through Push and Pop and the collection nesting.
#include <cstdint>
#include <span>
#include <vector>

#include "check.h"
#include "platform/hid/hid_descriptor.h"

namespace {

struct Globals {
  std::uint64_t size = 0;
  std::uint64_t count = 0;
};

struct Huge {
  bool input = false;
  bool feature = false;
};

// For each top-level collection, whether one of its items declared a huge report of each kind.
std::vector<Huge> HugeReports(std::span<const std::uint8_t> d) {
  std::vector<Huge> huge;
  std::vector<Globals> stack;
  Globals globals;
  int depth = 0;
  std::size_t pos = 0;
  while (pos < d.size()) {
    const std::uint8_t prefix = d[pos++];
    if (prefix == 0xFE) {
      if (pos + 2 > d.size()) break;
      pos += 2 + d[pos];
      continue;
    }
    const std::size_t length = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (pos + length > d.size()) break;
    std::uint32_t data = 0;
    for (std::size_t i = 0; i < length; ++i) data |= static_cast<std::uint32_t>(d[pos + i]) << (8 * i);
    pos += length;
    const int type = (prefix >> 2) & 3, tag = prefix >> 4;
    if (type == 1) {
      if (tag == 0x7) globals.size = data;
      if (tag == 0x9) globals.count = data;
      if (tag == 0xA) stack.push_back(globals);
      if (tag == 0xB && !stack.empty()) {
        globals = stack.back();
        stack.pop_back();
      }
    } else if (type == 0) {
      if (tag == 0xA) {
        if (depth++ == 0) huge.emplace_back();
      } else if (tag == 0xC) {
        if (depth > 0) --depth;
      } else if ((tag == 0x8 || tag == 0xB) && depth > 0) {
        if (globals.size * globals.count > 8ull * 0xFFFF) (tag == 0x8 ? huge.back().input : huge.back().feature) = true;
      }
    }
  }
  return huge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> descriptor(data, size);
  const auto caps = korvane::ParseReportDescriptor(descriptor);
  if (!caps) return 0;
  const std::vector<Huge> huge = HugeReports(descriptor);
  FUZZ_CHECK(huge.size() == caps->size());
  for (std::size_t i = 0; i < caps->size(); ++i) {
    if (huge[i].input) FUZZ_CHECK((*caps)[i].caps.InputReportByteLength == 0xFFFF);
    if (huge[i].feature) FUZZ_CHECK((*caps)[i].caps.FeatureReportByteLength == 0xFFFF);
  }
  return 0;
}
