// The mouse's identity pair from device.ini, and the search with it.
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/mouse_model.h"
#include "platform/log.h"
#include "support/second_mouse_model.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

struct OverrideCase {
  std::string name;
  std::optional<std::string> file;  // device.ini's text; nothing: no file
  std::optional<HidAttributes> pair;
  // Whether exactly one log line is expected; otherwise there must be none.
  bool logged;
};

// GoogleTest finds this overload through the type's namespace and prints the name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }

class ReadIdentityOverrideTest : public testing::TestWithParam<OverrideCase> {
 protected:
  void SetUp() override {
    // The sink holds this fixture's address, so TearDown has to clear it before lines_ is gone.
    SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }
  std::vector<std::string> lines_;
};

TEST_P(ReadIdentityOverrideTest, GivesThePairOnlyWhenBothHalvesAreHexadecimal) {
  const OverrideCase& c = GetParam();
  // A fresh folder for each case, so that NoFile cannot find the device.ini of an earlier case.
  const std::filesystem::path file = FreshTestFolder("identity") / "device.ini";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // file is read below. Without text no file is created.
  if (c.file) std::ofstream(file, std::ios::binary) << *c.file;

  EXPECT_EQ(ReadIdentityOverride(file), c.pair);
  EXPECT_EQ(lines_.size(), c.logged ? 1u : 0u);
  // The count above is an EXPECT and lets the test go on, so an empty list must be ruled out
  // before its first line is used.
  if (c.logged && !lines_.empty()) {
    EXPECT_NE(lines_[0].find(file.string()), std::string::npos) << lines_[0];
  }
}

// Three outcomes: neither half named gives no pair and no log line; two good halves give the pair;
// anything between gives no pair and one line. Letter case, spaces around the value and a 0x
// prefix make no difference. 1fa60 does not fit in sixteen bits and is refused, not cut to fa60,
// which would look like a good product ID. Likewise -1 must not wrap round to FFFF.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadIdentityOverrideTest,
    testing::Values(
        OverrideCase{"NoFile", std::nullopt, std::nullopt, false},
        OverrideCase{"NoDeviceSection", "[Init]\r\nCurConfig=1\r\n", std::nullopt, false},
        OverrideCase{"PlainHex", "[Device]\r\nVendorID=1d57\r\nProductID=fa60\r\n", HidAttributes{0x1D57, 0xFA60}, false},
        OverrideCase{"PrefixedUpperCaseAndSpaces", "[device]\nvendorid = 0X1D57\nProductID= 0xFA60 \n",
                     HidAttributes{0x1D57, 0xFA60}, false},
        OverrideCase{"ShortNumbers", "[Device]\nVendorID=1\nProductID=0x2\n", HidAttributes{0x0001, 0x0002}, false},
        OverrideCase{"OnlyTheVendor", "[Device]\nVendorID=1d57\n", std::nullopt, true},
        OverrideCase{"OnlyTheProduct", "[Device]\nProductID=fa60\n", std::nullopt, true},
        OverrideCase{"MoreThanSixteenBits", "[Device]\nVendorID=1d57\nProductID=1fa60\n", std::nullopt, true},
        OverrideCase{"NotHexadecimal", "[Device]\nVendorID=vendor\nProductID=fa60\n", std::nullopt, true},
        OverrideCase{"BarePrefix", "[Device]\nVendorID=0x\nProductID=fa60\n", std::nullopt, true},
        OverrideCase{"Negative", "[Device]\nVendorID=-1\nProductID=fa60\n", std::nullopt, true}),
    [](const testing::TestParamInfo<OverrideCase>& info) { return info.param.name; });

// Records the opens the search makes; every open succeeds.
class RecordingBus : public HidBus {
 public:
  explicit RecordingBus(std::vector<std::optional<HidInterface>> interfaces) : interfaces_(std::move(interfaces)) {}
  std::vector<std::optional<HidInterface>> Interfaces() override { return interfaces_; }
  std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) override {
    // Access and path go into one string in call order, so a single comparison checks which nodes
    // were opened, how, and in what sequence.
    opens.push_back((access == HidAccess::Read ? "read " : "write ") + path);
    return std::make_shared<NullHandle>();
  }
  void RegisterForChanges() override {}
  // There is no descriptor to wait on, and TakeChanges reports nothing: the interface list stays
  // fixed for the whole test.
  int ChangeDescriptor() override { return -1; }
  std::vector<HidChange> TakeChanges() override { return {}; }

  std::vector<std::string> opens;

 private:
  struct NullHandle : HidHandle {
    bool SetFeature(std::span<const std::uint8_t>) override { return true; }
    // Returns at once without data, so nothing can block on this handle and Wake has nothing to
    // end.
    std::optional<std::size_t> Read(std::span<std::uint8_t>) override { return std::nullopt; }
    void Wake() override {}
  };
  std::vector<std::optional<HidInterface>> interfaces_;
};

// Must differ from the built-in identity, or the cases could not tell the two mice apart.
constexpr HidAttributes OtherPair{0x1D57, 0xFA60};

// Two mice with both vendor collections: the built-in pair on hidraw1, another pair on hidraw2.
std::vector<std::optional<HidInterface>> TwoMice() {
  auto collection = [](HidAttributes pair, std::uint16_t page, const std::string& path) {
    return HidInterface{path, pair, {page, 1, 8, 8}, {}};
  };
  // The other pair is listed first, so a search that took the first vendor collection without
  // comparing the pair would open hidraw2 in the BuiltIn case and fail.
  return {collection(OtherPair, 0xFF00, "/dev/hidraw2"), collection(OtherPair, 0xFF01, "/dev/hidraw2"),
          collection(SupportedMouse.identity, 0xFF00, "/dev/hidraw1"),
          collection(SupportedMouse.identity, 0xFF01, "/dev/hidraw1")};
}

struct SearchCase {
  std::string name;
  std::optional<HidAttributes> identityOverride;
  HidAttributes inUse;
  // What FindMouse returns: 1 when the mouse was found and opened, 0 when it was not.
  std::uint8_t present;
  std::vector<std::string> opens;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class OverriddenSearchTest : public testing::TestWithParam<SearchCase> {
 protected:
  Driver driver_;
};

TEST_P(OverriddenSearchTest, OpensTheMouseWithThePairInUseOnly) {
  const SearchCase& c = GetParam();
  RecordingBus bus(TwoMice());
  driver_.HidSystem = &bus;
  // Has to come before FindMouse, which searches for the pair set here. An empty value leaves the
  // built-in pair in use.
  driver_.SetMouseIdentity(c.identityOverride);

  // The override takes the place of the built-in pair and is not added to it: the list holds one
  // pair either way.
  EXPECT_EQ(driver_.SearchedPairs(), std::vector<HidAttributes>{c.inUse});
  EXPECT_EQ(driver_.FindMouse(), c.present);
  EXPECT_EQ(bus.opens, c.opens);
  EXPECT_EQ(driver_.MouseOpened(), c.present == 1);
  // An overriding pair is driven with today's mouse's layout.
  EXPECT_EQ(driver_.DeviceLink.Model.load(), c.present == 1 ? &SupportedMouse : nullptr);
}

// In the last case the built-in mouse is on the bus, yet nothing is opened: an override that
// matches no mouse does not fall back to the built-in pair.
INSTANTIATE_TEST_SUITE_P(
    Pairs, OverriddenSearchTest,
    testing::Values(SearchCase{"BuiltIn", std::nullopt, SupportedMouse.identity, 1,
                               {"read /dev/hidraw1", "write /dev/hidraw1"}},
                    SearchCase{"OverrideFindsTheOtherMouse", OtherPair, OtherPair, 1,
                               {"read /dev/hidraw2", "write /dev/hidraw2"}},
                    SearchCase{"OverrideOfAnAbsentPair", HidAttributes{0x0001, 0x0002}, HidAttributes{0x0001, 0x0002}, 0,
                               {}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// Two mice of different models: the read and the write handle belong to the mouse whose
// collection came first, whatever order the other's interfaces are listed in.
struct MixedCase {
  std::string name;
  std::vector<std::optional<HidInterface>> interfaces;
  // The opens in the order the collections are listed, so the write handle may come first.
  std::vector<std::string> opens;
  HidAttributes linked;
};

void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.name; }

// Identity and usage come from the model, the page from the caller: 0xFF00 is the collection
// opened for reading, 0xFF01 the one for writing.
HidInterface Collection(const MouseModel& model, std::uint16_t page, const std::string& path) {
  return HidInterface{path, model.identity, {page, model.vendorUsage, 8, 8}, {}};
}

class MixedModelsSearchTest : public testing::TestWithParam<MixedCase> {
 protected:
  Driver driver_;
  // Built on driver_, so it must stay declared after it: members are constructed in this order and
  // destroyed in reverse.
  KnownModels known_{driver_};
};

TEST_P(MixedModelsSearchTest, OpensBothCollectionsOfOneMouse) {
  const MixedCase& c = GetParam();
  RecordingBus bus(c.interfaces);
  driver_.HidSystem = &bus;
  EXPECT_EQ(driver_.FindMouse(), 1);
  // The whole list is compared, so an extra open on the other mouse fails as well as a mixed pair.
  EXPECT_EQ(bus.opens, c.opens);
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(driver_.DeviceLink.Model.load(), nullptr);
  EXPECT_EQ(driver_.DeviceLink.Model.load()->identity, c.linked);
}

// In the second case the read collection on hidraw1 settles the mouse, both collections on hidraw3
// are passed over, and the write collection on hidraw1 completes it. In the third the write
// collection on hidraw3 comes first, so the search skips the complete pair on hidraw1 and ends
// with the read collection on hidraw3.
INSTANTIATE_TEST_SUITE_P(
    Orders, MixedModelsSearchTest,
    testing::Values(
        MixedCase{"SecondShapeAlone",
                  {Collection(SecondMouseModel, 0xFF00, "/dev/hidraw3"), Collection(SecondMouseModel, 0xFF01, "/dev/hidraw3")},
                  {"read /dev/hidraw3", "write /dev/hidraw3"},
                  SecondMouseModel.identity},
        MixedCase{"TheOthersCollectionsInBetween",
                  {Collection(SupportedMouse, 0xFF00, "/dev/hidraw1"), Collection(SecondMouseModel, 0xFF00, "/dev/hidraw3"),
                   Collection(SecondMouseModel, 0xFF01, "/dev/hidraw3"), Collection(SupportedMouse, 0xFF01, "/dev/hidraw1")},
                  {"read /dev/hidraw1", "write /dev/hidraw1"},
                  SupportedMouse.identity},
        MixedCase{"WriteFirst",
                  {Collection(SecondMouseModel, 0xFF01, "/dev/hidraw3"), Collection(SupportedMouse, 0xFF00, "/dev/hidraw1"),
                   Collection(SupportedMouse, 0xFF01, "/dev/hidraw1"), Collection(SecondMouseModel, 0xFF00, "/dev/hidraw3")},
                  {"write /dev/hidraw3", "read /dev/hidraw3"},
                  SecondMouseModel.identity}),
    [](const testing::TestParamInfo<MixedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
