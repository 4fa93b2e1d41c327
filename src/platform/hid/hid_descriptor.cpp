/*
 * Walks the bytes of a HID report descriptor once, item by item, and sums the bits that each
 * report ID takes up in each top-level collection. Global items change state that lasts until it
 * is overwritten or popped, while the first Usage is kept only up to the next main item. Main
 * items open and close collections or add bits to the newest top-level one. After the walk the
 * sums become byte lengths and report ID sets. A malformed descriptor yields nothing at all, even
 * if earlier collections were complete.
 */
#include "platform/hid/hid_descriptor.h"

#include <limits>
#include <map>
#include <utility>

namespace korvane {
namespace {

enum ItemType : std::uint8_t { MainItem = 0, GlobalItem = 1, LocalItem = 2 };

// Main item tags.
constexpr std::uint8_t InputTag = 0x8;
constexpr std::uint8_t FeatureTag = 0xB;
constexpr std::uint8_t CollectionTag = 0xA;
constexpr std::uint8_t EndCollectionTag = 0xC;
// Global item tags.
constexpr std::uint8_t UsagePageTag = 0x0;
constexpr std::uint8_t ReportSizeTag = 0x7;
constexpr std::uint8_t ReportIdTag = 0x8;
constexpr std::uint8_t ReportCountTag = 0x9;
constexpr std::uint8_t PushTag = 0xA;
constexpr std::uint8_t PopTag = 0xB;
// Local item tags.
constexpr std::uint8_t UsageTag = 0x0;

constexpr std::uint8_t LongItemPrefix = 0xFE;

struct Globals {
  std::uint32_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

// During the walk caps holds only the usage and its page; the lengths are filled in from the maps
// once all items are read.
struct Collection {
  HidCaps caps;
  // Bits per report ID, of input and of feature reports.
  std::map<std::uint32_t, std::uint64_t> inputBits;
  std::map<std::uint32_t, std::uint64_t> featureBits;
};

constexpr std::uint64_t MostBits = std::numeric_limits<std::uint64_t>::max();

// Comparing a with MostBits - b cannot wrap, whereas a test on a + b could.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > MostBits - b ? MostBits : a + b; }

std::uint16_t LengthOf(const std::map<std::uint32_t, std::uint64_t>& bits) {
  std::uint64_t longest = 0;
  for (const auto& [id, n] : bits) longest = std::max(longest, n);
  // Without this, a collection with no bits of the kind would get length 1, for the ID byte alone.
  if (longest == 0) return 0;
  // 12 bits give 1 full byte, 1 for the 4 bits left over and 1 for the ID, so 3. Adding 7 before
  // dividing would wrap for a saturated sum.
  const std::uint64_t bytes = longest / 8 + (longest % 8 != 0) + 1;
  return bytes > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(bytes);
}

// Report ID 0 stands for "no report ID": such reports carry data in byte 0 (see HidReportIds).
// IDs above 255 cannot appear in byte 0 and match nothing.
HidReportIds InputReportIdsOf(const std::map<std::uint32_t, std::uint64_t>& bits, bool aloneOnNode) {
  HidReportIds ids;
  for (const auto& [id, n] : bits) {
    if (id == 0) {
      // With several collections on the node, byte 0 of an unnumbered report is data and cannot
      // tell whose report it is, so ID 0 then adds nothing.
      if (aloneOnNode) ids.AddAll();
    } else if (id <= 0xFF) {
      ids.Add(static_cast<std::uint8_t>(id));
    }
  }
  return ids;
}

}  // namespace

std::optional<std::vector<HidCollection>> ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  std::vector<Collection> collections;
  Globals globals;
  std::vector<Globals> pushed;
  // Local state, cleared after each main item.
  bool hasUsage = false;
  std::uint32_t firstUsage = 0;
  bool usageHasPage = false;
  int depth = 0;

  std::size_t at = 0;
  while (at < descriptor.size()) {
    const std::uint8_t prefix = descriptor[at++];
    if (prefix == LongItemPrefix) {
      if (at + 2 > descriptor.size()) return std::nullopt;
      const std::size_t size = descriptor[at];
      at += 2;
      if (at + size > descriptor.size()) return std::nullopt;
      at += size;
      continue;
    }
    static constexpr std::size_t DataSizes[] = {0, 1, 2, 4};
    const std::size_t size = DataSizes[prefix & 0x3];
    const std::uint8_t type = (prefix >> 2) & 0x3;
    const std::uint8_t tag = prefix >> 4;
    if (at + size > descriptor.size()) return std::nullopt;
    std::uint32_t data = 0;
    for (std::size_t i = 0; i < size; ++i) data |= static_cast<std::uint32_t>(descriptor[at + i]) << (8 * i);
    at += size;

    switch (type) {
      case MainItem: {
        // Widened before multiplying: the product of two 32-bit values always fits in 64 bits.
        const std::uint64_t bits = static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
        if (tag == CollectionTag) {
          // A nested collection only raises the depth, so its items count towards the top-level
          // one around it.
          if (depth == 0) {
            Collection c;
            // A 4-byte Usage of 0x00010006 gives page 1 and usage 6, whatever the global page is.
            c.caps.UsagePage = static_cast<std::uint16_t>(usageHasPage ? firstUsage >> 16 : globals.usagePage);
            c.caps.Usage = static_cast<std::uint16_t>(firstUsage);
            collections.push_back(std::move(c));
          }
          ++depth;
        } else if (tag == EndCollectionTag) {
          if (depth == 0) return std::nullopt;
          --depth;
        } else if (depth > 0 && tag == InputTag) {
          // The first item of an ID creates its sum at 0, so even an Input item of no bits makes
          // the ID known. Depth above 0 guarantees that back() exists.
          std::uint64_t& sum = collections.back().inputBits[globals.reportId];
          sum = SaturatingAdd(sum, bits);
        } else if (depth > 0 && tag == FeatureTag) {
          std::uint64_t& sum = collections.back().featureBits[globals.reportId];
          sum = SaturatingAdd(sum, bits);
        }
        // Output items and main items outside a collection add to no report we measure.
        hasUsage = false;
        firstUsage = 0;
        usageHasPage = false;
        break;
      }
      case GlobalItem:
        switch (tag) {
          case UsagePageTag: globals.usagePage = data; break;
          case ReportSizeTag: globals.reportSize = data; break;
          case ReportIdTag: globals.reportId = data; break;
          case ReportCountTag: globals.reportCount = data; break;
          case PushTag: pushed.push_back(globals); break;
          case PopTag:
            if (pushed.empty()) return std::nullopt;
            globals = pushed.back();
            pushed.pop_back();
            break;
          default: break;
        }
        break;
      case LocalItem:
        // A flag marks the first Usage because 0 is itself a possible value.
        if (tag == UsageTag && !hasUsage) {
          hasUsage = true;
          firstUsage = data;
          usageHasPage = size == 4;
        }
        break;
      default: break;  // reserved item type
    }
  }
  if (depth != 0) return std::nullopt;

  std::vector<HidCollection> result;
  for (Collection& c : collections) {
    c.caps.InputReportByteLength = LengthOf(c.inputBits);
    c.caps.FeatureReportByteLength = LengthOf(c.featureBits);
    result.push_back({c.caps, InputReportIdsOf(c.inputBits, collections.size() == 1)});
  }
  return result;
}

}  // namespace korvane
