// Report descriptors as real devices send them, and what each top-level collection must report.
#include "platform/hid/hid_descriptor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvane {

void PrintTo(const HidCaps& c, std::ostream* os) {
  *os << std::hex << "{page " << c.UsagePage << ", usage " << c.Usage << std::dec << ", in "
      << c.InputReportByteLength << ", feature " << c.FeatureReportByteLength << "}";
}

void PrintTo(const HidReportIds& ids, std::ostream* os) {
  *os << "{";
  for (int id = 0; id <= 0xFF; ++id)
    if (ids.Contains(static_cast<std::uint8_t>(id))) *os << " " << id;
  *os << " }";
}

namespace {

// A plain three-button mouse with a wheel, no report IDs: one input report of 4 bytes.
const std::vector<std::uint8_t> PlainMouse = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x02,  // Usage (Mouse)
    0xA1, 0x01,  // Collection (Application)
    0x09, 0x01,  //   Usage (Pointer)
    0xA1, 0x00,  //   Collection (Physical)
    0x05, 0x09,  //     Usage Page (Button)
    0x19, 0x01,  //     Usage Minimum (1)
    0x29, 0x03,  //     Usage Maximum (3)
    0x15, 0x00,  //     Logical Minimum (0)
    0x25, 0x01,  //     Logical Maximum (1)
    0x95, 0x03,  //     Report Count (3)
    0x75, 0x01,  //     Report Size (1)
    0x81, 0x02,  //     Input (Data, Variable, Absolute): 3 bits
    0x95, 0x01,  //     Report Count (1)
    0x75, 0x05,  //     Report Size (5)
    0x81, 0x01,  //     Input (Constant): 5 bits of padding
    0x05, 0x01,  //     Usage Page (Generic Desktop)
    0x09, 0x30,  //     Usage (X)
    0x09, 0x31,  //     Usage (Y)
    0x09, 0x38,  //     Usage (Wheel)
    0x15, 0x81,  //     Logical Minimum (-127)
    0x25, 0x7F,  //     Logical Maximum (127)
    0x75, 0x08,  //     Report Size (8)
    0x95, 0x03,  //     Report Count (3)
    0x81, 0x06,  //     Input (Data, Variable, Relative): 24 bits
    0xC0,        //   End Collection
    0xC0,        // End Collection
};

// A gaming mouse whose one interface holds a mouse collection and two vendor collections, all
// with report IDs; the first vendor collection has two input reports of different sizes.
const std::vector<std::uint8_t> MouseWithVendorCollections = {
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x02,        // Usage (Mouse)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x01,        //   Report ID (1)
    0x09, 0x01,        //   Usage (Pointer)
    0xA1, 0x00,        //   Collection (Physical)
    0x05, 0x09,        //     Usage Page (Button)
    0x19, 0x01,        //     Usage Minimum (1)
    0x29, 0x05,        //     Usage Maximum (5)
    0x95, 0x05,        //     Report Count (5)
    0x75, 0x01,        //     Report Size (1)
    0x81, 0x02,        //     Input: 5 bits
    0x95, 0x01,        //     Report Count (1)
    0x75, 0x03,        //     Report Size (3)
    0x81, 0x01,        //     Input (Constant): 3 bits
    0x05, 0x01,        //     Usage Page (Generic Desktop)
    0x09, 0x30,        //     Usage (X)
    0x09, 0x31,        //     Usage (Y)
    0x16, 0x01, 0x80,  //     Logical Minimum (-32767)
    0x26, 0xFF, 0x7F,  //     Logical Maximum (32767)
    0x75, 0x10,        //     Report Size (16)
    0x95, 0x02,        //     Report Count (2)
    0x81, 0x06,        //     Input: 32 bits
    0x09, 0x38,        //     Usage (Wheel)
    0x75, 0x08,        //     Report Size (8)
    0x95, 0x01,        //     Report Count (1)
    0x81, 0x06,        //     Input: 8 bits; report 1 is 6 bytes
    0xC0,              //   End Collection
    0xC0,              // End Collection
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x06,        //   Report ID (6)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x07,        //   Report Count (7)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input: report 6 is 7 bytes
    0x85, 0x08,        //   Report ID (8)
    0x95, 0x1F,        //   Report Count (31)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input: report 8 is 31 bytes, the longest
    0x91, 0x02,        //   Output: not measured
    0xC0,              // End Collection
    0x06, 0x01, 0xFF,  // Usage Page (0xFF01)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x07,        //   Report ID (7)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x01,        //   Usage (1)
    0xB1, 0x02,        //   Feature: report 7 is 63 bytes
    0xC0,              // End Collection
};

// The two vendor collections of the supported mouse.
const std::vector<std::uint8_t> SupportedMouseVendor = {
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x06,        //   Report ID (6)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x07,        //   Report Count (7)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input: report 6 is 7 bytes
    0xC0,              // End Collection
    0x06, 0x01, 0xFF,  // Usage Page (0xFF01)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x07,        //   Report ID (7)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x07,        //   Report Count (7)
    0x09, 0x01,        //   Usage (1)
    0xB1, 0x02,        //   Feature: report 7 is 7 bytes
    0xC0,              // End Collection
};

// Items that change the state in less common ways: a 4-byte Usage carrying its page, Push/Pop,
// a long item, a feature report inside a nested collection, and a report of 12 bits.
const std::vector<std::uint8_t> UnusualItems = {
    0x0B, 0x02, 0x00, 0x01, 0xFF,  // Usage (page 0xFF01, usage 2)
    0xA1, 0x01,                    // Collection (Application)
    0x75, 0x04,                    //   Report Size (4)
    0x95, 0x03,                    //   Report Count (3)
    0xA4,                          //   Push
    0x75, 0x20,                    //   Report Size (32)
    0x95, 0x08,                    //   Report Count (8)
    0xB4,                          //   Pop: size 4, count 3 again
    0x81, 0x02,                    //   Input: 12 bits, 2 bytes
    0xFE, 0x02, 0x10, 0xAA, 0xBB,  //   a long item with 2 data bytes
    0xA1, 0x02,                    //   Collection (Logical)
    0xB1, 0x02,                    //     Feature: 12 bits, counted in the top-level collection
    0xC0,                          //   End Collection
    0xC0,                          // End Collection
    0x81, 0x02,                    // Input outside any collection: belongs to none
};

// Bit counts near 2^64: one Input of Report Size and Count 0xFFFFFFFF and one of 2 × 0xFFFFFFFF
// bits add up to 2^64 − 1 bits.
const std::vector<std::uint8_t> LargestSizeAndCount = {
    0x06, 0x00, 0xFF,              // Usage Page (0xFF00)
    0x09, 0x01,                    // Usage (1)
    0xA1, 0x01,                    // Collection (Application)
    0x77, 0xFF, 0xFF, 0xFF, 0xFF,  //   Report Size (0xFFFFFFFF)
    0x97, 0xFF, 0xFF, 0xFF, 0xFF,  //   Report Count (0xFFFFFFFF)
    0x81, 0x02,                    //   Input: 2^64 − 2^33 + 1 bits
    0x95, 0x02,                    //   Report Count (2)
    0x81, 0x02,                    //   Input: 2^33 − 2 bits more
    0xC0,                          // End Collection
};

// Four Features of 2^62 bits each and one of 8 bits: past 2^64 in all.
const std::vector<std::uint8_t> FeatureBitsPastTwoTo64 = {
    0x06, 0x01, 0xFF,              // Usage Page (0xFF01)
    0x09, 0x01,                    // Usage (1)
    0xA1, 0x01,                    // Collection (Application)
    0x77, 0x00, 0x00, 0x00, 0x80,  //   Report Size (2^31)
    0x97, 0x00, 0x00, 0x00, 0x80,  //   Report Count (2^31)
    0xB1, 0x02,                    //   Feature: 2^62 bits
    0xB1, 0x02,                    //   Feature: 2^63
    0xB1, 0x02,                    //   Feature: 3 × 2^62
    0xB1, 0x02,                    //   Feature: 2^64
    0x75, 0x08,                    //   Report Size (8)
    0x95, 0x01,                    //   Report Count (1)
    0xB1, 0x02,                    //   Feature: 8 bits more
    0xC0,                          // End Collection
};

// Two collections on one node, neither with report IDs: no report can be told apart.
const std::vector<std::uint8_t> TwoCollectionsWithoutIds = {
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x07,        //   Report Count (7)
    0x81, 0x02,        //   Input
    0xC0,              // End Collection
    0x09, 0x02,        // Usage (2)
    0xA1, 0x01,        // Collection (Application)
    0x81, 0x02,        //   Input
    0xC0,              // End Collection
};

// A report ID that does not fit in byte 0 (a 2-byte Report ID item).
const std::vector<std::uint8_t> WideReportId = {
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x86, 0x06, 0x01,  //   Report ID (0x106)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x07,        //   Report Count (7)
    0x81, 0x02,        //   Input
    0x85, 0x09,        //   Report ID (9)
    0x81, 0x02,        //   Input
    0xC0,              // End Collection
};

struct DescriptorCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::optional<std::vector<HidCaps>> expected;
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class ReportDescriptorTest : public testing::TestWithParam<DescriptorCase> {};

std::optional<std::vector<HidCaps>> CapsOf(const std::optional<std::vector<HidCollection>>& collections) {
  if (!collections) return std::nullopt;
  std::vector<HidCaps> caps;
  for (const HidCollection& c : *collections) caps.push_back(c.caps);
  return caps;
}

TEST_P(ReportDescriptorTest, GivesEachTopLevelCollectionWithItsLengths) {
  EXPECT_EQ(CapsOf(ParseReportDescriptor(GetParam().bytes)), GetParam().expected);
}

std::vector<std::uint8_t> Without(std::vector<std::uint8_t> bytes, std::size_t tail) {
  bytes.resize(bytes.size() - tail);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReportDescriptorTest,
    testing::Values(
        DescriptorCase{"PlainMouse", PlainMouse, std::vector<HidCaps>{{0x01, 0x02, 5, 0}}},
        DescriptorCase{"MouseWithVendorCollections", MouseWithVendorCollections,
                       std::vector<HidCaps>{{0x01, 0x02, 7, 0}, {0xFF00, 0x01, 32, 0}, {0xFF01, 0x01, 0, 64}}},
        DescriptorCase{"SupportedMouseVendor", SupportedMouseVendor,
                       std::vector<HidCaps>{{0xFF00, 0x01, 8, 0}, {0xFF01, 0x01, 0, 8}}},
        DescriptorCase{"UnusualItems", UnusualItems, std::vector<HidCaps>{{0xFF01, 0x02, 3, 3}}},
        DescriptorCase{"Empty", {}, std::vector<HidCaps>{}},
        // Bit counts saturate: the longest length, never a wrapped small one.
        DescriptorCase{"LargestSizeAndCount", LargestSizeAndCount, std::vector<HidCaps>{{0xFF00, 0x01, 0xFFFF, 0}}},
        DescriptorCase{"FeatureBitsPastTwoTo64", FeatureBitsPastTwoTo64, std::vector<HidCaps>{{0xFF01, 0x01, 0, 0xFFFF}}},
        DescriptorCase{"ItemCutShort", {0x05, 0x01, 0x26, 0xFF}, std::nullopt},
        DescriptorCase{"LongItemCutShort", {0xFE, 0x04, 0x10, 0x00}, std::nullopt},
        DescriptorCase{"CollectionLeftOpen", Without(PlainMouse, 1), std::nullopt},
        DescriptorCase{"EndWithoutCollection", {0x05, 0x01, 0xC0}, std::nullopt},
        DescriptorCase{"PopWithoutPush", {0xB4}, std::nullopt}),
    [](const testing::TestParamInfo<DescriptorCase>& info) { return info.param.name; });

// Which report IDs each collection's input reports carry.
HidReportIds Ids(std::initializer_list<std::uint8_t> ids) {
  HidReportIds set;
  for (std::uint8_t id : ids) set.Add(id);
  return set;
}
HidReportIds AllIds() {
  HidReportIds set;
  set.AddAll();
  return set;
}

struct ReportIdsCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::vector<HidReportIds> expected;  // by collection
};

void PrintTo(const ReportIdsCase& c, std::ostream* os) { *os << c.name; }

class InputReportIdsTest : public testing::TestWithParam<ReportIdsCase> {};

TEST_P(InputReportIdsTest, GivesEachCollectionItsInputReportIds) {
  const auto collections = ParseReportDescriptor(GetParam().bytes);
  ASSERT_TRUE(collections);
  std::vector<HidReportIds> ids;
  for (const HidCollection& c : *collections) ids.push_back(c.inputReportIds);
  EXPECT_EQ(ids, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, InputReportIdsTest,
    testing::Values(
        ReportIdsCase{"PointerAndVendorCollections", MouseWithVendorCollections, {Ids({1}), Ids({6, 8}), Ids({})}},
        ReportIdsCase{"SupportedMouseVendor", SupportedMouseVendor, {Ids({6}), Ids({})}},
        ReportIdsCase{"AloneWithoutIdsTakesEveryReport", PlainMouse, {AllIds()}},
        ReportIdsCase{"SharedWithoutIdsTakesNone", TwoCollectionsWithoutIds, {Ids({}), Ids({})}},
        ReportIdsCase{"AnIdPastByteZeroMatchesNothing", WideReportId, {Ids({9})}}),
    [](const testing::TestParamInfo<ReportIdsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
