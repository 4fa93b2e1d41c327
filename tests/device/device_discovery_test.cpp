/*
 * Runs the driver's mouse search and its handling of plug and unplug events against an emulated
 * bus, without hardware. The parameterised test hands FindMouse a made-up list of interfaces and
 * then compares the state left in DeviceLink: presence, path, and the read and write handles. The
 * change tests start from a completed search, then pass removals and arrivals to OnDeviceChange,
 * directly or by draining what the emulated mouse has queued. The registration count serves as the
 * trace of searching: it grows by two when the default mouse is searched again and stays put when
 * no search ran.
 */
#include "device/device_discovery.h"

#include <poll.h>

#include "device/feature_reports.h"
#include "device/mouse_model.h"
#include "device_fixture.h"

namespace korvane {
namespace {

using Enumeration = std::vector<std::optional<HidInterface>>;

// A collection of the mouse; the input length tells collections apart in the expectations.
HidInterface Mouse(std::uint16_t page, std::uint16_t usage, const std::string& path, std::uint16_t in = 8) {
  return {path, SupportedMouse.identity, {page, usage, in, 8}, {}};
}
HidInterface Other(const std::string& path) { return {path, {0x046D, 0xC52B}, {0x01, 0x02, 7, 0}, {}}; }

// Fills indices 0 to n - 1 with foreign devices, so whatever is appended next sits at index n.
Enumeration Others(int n) {
  Enumeration e;
  for (int i = 0; i < n; ++i) e.emplace_back(Other("/dev/hidraw" + std::to_string(i)));
  return e;
}
Enumeration Plus(Enumeration e, const Enumeration& more) {
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

// One bus and the state expected after a single search of it. The fields are in the order the
// braced initialisers below use, so a new field in the middle shifts their values.
struct SearchCase {
  std::string name;
  Enumeration enumeration;
  bool failOpens;
  // Reflects the last interface examined, so it can be 0 even though an earlier collection was the
  // mouse's and was opened.
  std::uint8_t present;
  std::string path;
  std::uint16_t readLength;  // InputReportByteLength of the collection opened for reading, 0: none
  bool writeOpened;
  // Counts the mouse's collections the search reached, including those it does not open or fails
  // to open.
  int registrations;
};

// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class FindMouseTest : public DeviceTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(FindMouseTest, OpensTheVendorCollectionsAndReportsTheLastInterfaceExamined) {
  const SearchCase& c = GetParam();
  // The bus is replaced before opens are made to fail, so that the setting lands on the mouse the
  // search will use.
  UseBus(std::make_unique<EmulatedMouse>(c.enumeration));
  mouse_->FailOpens(c.failOpens);

  EXPECT_EQ(driver_.FindMouse(), c.present);
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, c.present);
  EXPECT_EQ(driver_.DeviceLink.DevicePath, c.path);
  EXPECT_EQ(driver_.DeviceLink.ReadHandle.load() != nullptr, c.readLength != 0);
  // The capabilities are compared only where a collection should have been opened for reading;
  // otherwise there is no length to expect.
  if (c.readLength != 0) {
    EXPECT_EQ(driver_.DeviceLink.ReadCaps.load().InputReportByteLength, c.readLength);
  }
  EXPECT_EQ(driver_.DeviceLink.WriteHandle.load() != nullptr, c.writeOpened);
  EXPECT_EQ(mouse_->Registrations(), c.registrations);
}

// The search ends once both a read and a write collection have been assigned, or after index 99.
// With a foreign device last, presence is 1 if the search stopped before it and 0 if it was
// reached, which is how FailedOpensCountAsAssigned shows that failed opens still stop the loop. In
// the usage 2 case the lengths 33 and 8 reveal which collection was opened. Others(99) fills
// indices 0 to 98, so the read collection at 99 is opened while the write collection at 100 is
// not: one registration, no write handle.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, FindMouseTest,
    testing::Values(
        SearchCase{"ReadThenWriteStopsAtTheSecond",
                   {Other("/dev/hidraw0"), Mouse(0xFF00, 1, "/dev/hidraw1"), Mouse(0xFF01, 1, "/dev/hidraw1"),
                    Other("/dev/hidraw2")},
                   false, 1, "/dev/hidraw1", 8, true, 2},
        SearchCase{"WriteBeforeReadOpensBoth",
                   {Mouse(0xFF01, 1, "/dev/hidraw3"), Mouse(0xFF00, 1, "/dev/hidraw4"), Other("/dev/hidraw5")},
                   false, 1, "/dev/hidraw4", 8, true, 2},
        SearchCase{"UsageTwoIsRegisteredButNotOpened",
                   {Mouse(0xFF00, 2, "/dev/hidraw1", 33), Mouse(0xFF00, 1, "/dev/hidraw1"),
                    Mouse(0xFF01, 1, "/dev/hidraw1")},
                   false, 1, "/dev/hidraw1", 8, true, 3},
        SearchCase{"OnlyUsageTwoOpensNothing", {Mouse(0xFF00, 2, "/dev/hidraw1", 33)}, false, 1, "/dev/hidraw1", 0,
                   false, 1},
        SearchCase{"MouseCollectionIsRegisteredButNotOpened", {Mouse(0x01, 2, "/dev/hidraw1")}, false, 1,
                   "/dev/hidraw1", 0, false, 1},
        SearchCase{"OnlyTheWriteCollectionThenAnotherDevice", {Mouse(0xFF01, 1, "/dev/hidraw1"), Other("/dev/hidraw2")},
                   false, 0, "/dev/hidraw1", 0, true, 1},
        SearchCase{"OnlyTheWriteCollectionLast", {Other("/dev/hidraw0"), Mouse(0xFF01, 1, "/dev/hidraw1")}, false, 1,
                   "/dev/hidraw1", 0, true, 1},
        SearchCase{"UndescribedIndicesDoNotEndTheLoop",
                   {std::nullopt, Mouse(0xFF00, 1, "/dev/hidraw1"), std::nullopt, Mouse(0xFF01, 1, "/dev/hidraw2")},
                   false, 1, "/dev/hidraw2", 8, true, 2},
        SearchCase{"FailedOpensCountAsAssigned",
                   {Mouse(0xFF00, 1, "/dev/hidraw1"), Mouse(0xFF01, 1, "/dev/hidraw1"), Other("/dev/hidraw2")}, true,
                   1, "/dev/hidraw1", 0, false, 2},
        SearchCase{"NoMouse", Others(3), false, 0, "", 0, false, 0},
        SearchCase{"IndexNinetyNineIsTheLastExamined",
                   Plus(Others(99), {Mouse(0xFF00, 1, "/dev/hidraw99"), Mouse(0xFF01, 1, "/dev/hidraw99")}), false, 1,
                   "/dev/hidraw99", 8, false, 1},
        SearchCase{"IndexHundredIsNeverExamined", Plus(Others(100), {Mouse(0xFF00, 1, "/dev/hidraw100")}), false, 0,
                   "", 0, false, 0}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

class DeviceChangeTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(driver_.FindMouse(), 1);
  }
  // Plays the event loop's part: takes the queued changes and passes them on in order. Plugging or
  // unplugging alone does not reach the driver until this runs.
  void Deliver() {
    for (const HidChange& change : mouse_->TakeChanges()) EXPECT_TRUE(driver_.OnDeviceChange(change));
  }
};

TEST_F(DeviceChangeTest, AnotherDevicesRemovalChangesNothing) {
  EXPECT_TRUE(driver_.OnDeviceChange({HidChangeKind::RemoveComplete, "/dev/hidraw7"}));
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 1);
  EXPECT_EQ(hooks_.trayRemovals, 0);
  EXPECT_EQ(hooks_.windowDestructions, 0);
}

TEST_F(DeviceChangeTest, RemovalMatchesThePathWithoutRegardToCase) {
  EXPECT_TRUE(driver_.OnDeviceChange({HidChangeKind::RemoveComplete, "EMULATED/HidRaw0"}));
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 0);
  EXPECT_EQ(hooks_.trayRemovals, 1);
  EXPECT_EQ(hooks_.windowDestructions, 1);
}

TEST_F(DeviceChangeTest, RemovalSendsNothingAndLeavesThePointerSpeed) {
  mouse_->Unplug();
  Deliver();
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 0);
  EXPECT_EQ(hooks_.windowDestructions, 1);
  EXPECT_TRUE(mouse_->FeatureReports().empty());
  EXPECT_TRUE(pointerSpeed_.Sets().empty());
}

TEST_F(DeviceChangeTest, ArrivalWhilePresentSearchesNothing) {
  // SetUp's search left two registrations, so a second search would show here as four.
  EXPECT_TRUE(driver_.OnDeviceChange({HidChangeKind::Arrival, driver_.DeviceLink.DevicePath}));
  EXPECT_EQ(mouse_->Registrations(), 2);
}

TEST_F(DeviceChangeTest, ArrivalOnAnotherNodeSearchesOnlyWhileTheMouseIsAway) {
  EXPECT_TRUE(driver_.OnDeviceChange({HidChangeKind::Arrival, "/dev/hidraw9"}));
  EXPECT_EQ(mouse_->Registrations(), 2);  // one per collection of the first search, no more
  // Marks the mouse as away, so the same arrival that was ignored above now starts a search,
  // adding two registrations to the first two.
  EXPECT_TRUE(driver_.OnDeviceChange({HidChangeKind::RemoveComplete, driver_.DeviceLink.DevicePath}));
  EXPECT_TRUE(driver_.OnDeviceChange({HidChangeKind::Arrival, "/dev/hidraw9"}));
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 1);
  EXPECT_EQ(mouse_->Registrations(), 4);
}

TEST_F(DeviceChangeTest, ReplugOpensTheNewCollections) {
  // Holding the old handle keeps its object alive, so the new one cannot reuse its address and the
  // comparison below is meaningful.
  const std::shared_ptr<HidHandle> oldWrite = driver_.DeviceLink.WriteHandle.load();
  mouse_->Unplug();
  Deliver();
  mouse_->Plug();
  Deliver();
  EXPECT_EQ(driver_.DeviceLink.DevicePresent, 1);
  EXPECT_EQ(mouse_->Registrations(), 4);
  ASSERT_NE(driver_.DeviceLink.WriteHandle.load(), oldWrite);
  driver_.SendFeatureReport(MouseCommand::Wheel, 1, 0);
  EXPECT_EQ(mouse_->FeatureReports().size(), 1u);
  // A handle from before the unplugging stays dead after the replug, even for a report the new
  // handle has just delivered.
  EXPECT_FALSE(oldWrite->SetFeature(mouse_->FeatureReports()[0]));
}

TEST_F(DeviceChangeTest, TheChangeDescriptorPollsReadableOnceAChangeWaits) {
  const int fd = mouse_->ChangeDescriptor();
  ASSERT_GE(fd, 0);
  pollfd p{fd, POLLIN, 0};
  // A zero timeout makes poll return at once: 0 means nothing waits, 1 that the descriptor is
  // readable. Taking the changes must clear it again, or an event loop watching it would keep
  // waking.
  EXPECT_EQ(poll(&p, 1, 0), 0);
  mouse_->Unplug();
  EXPECT_EQ(poll(&p, 1, 0), 1);
  Deliver();
  EXPECT_EQ(poll(&p, 1, 0), 0);
}

// Uses a bare emulated mouse with no search run on it, so nothing has registered: there is no
// descriptor, and the unplugging is not queued.
TEST(FindMouseUnregistered, NoNotificationsBeforeTheMouseIsFound) {
  EmulatedMouse mouse;
  EXPECT_EQ(mouse.ChangeDescriptor(), -1);
  mouse.Unplug();
  EXPECT_TRUE(mouse.TakeChanges().empty());
}

}  // namespace
}  // namespace korvane
