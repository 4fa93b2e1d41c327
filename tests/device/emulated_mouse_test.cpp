/*
 * Exercises the emulated mouse directly, without the driver: feature reports go in through a write
 * handle, the resulting firmware state and report log are read back, and input reports come out of
 * read handles. Presses become input reports according to the button map written before them. Each
 * test builds its own mouse, so nothing carries over. Most tests use today's model with its
 * numbers spelled out; the parameterised one at the end takes its numbers from the model instead.
 */
#include "device/emulated_mouse.h"

#include <gtest/gtest.h>

#include <thread>

#include "device/mouse_model.h"
#include "support/second_mouse_model.h"

namespace korvane {
namespace {

// Builds a feature report of full length, zero after byte 3. The length matters: SetFeature
// refuses the same four bytes without the padding. Byte 0 is today's feature report ID, so a test
// of another model has to build its own.
std::vector<std::uint8_t> Report(std::uint8_t command, std::uint8_t index, std::uint8_t value) {
  std::vector<std::uint8_t> r(EmulatedMouse::FeatureReportLength, 0);
  r[0] = 7, r[1] = command, r[2] = index, r[3] = value;
  return r;
}

// Reports sent as two bytes are read back at full length, so the expected value needs the zero
// padding too.
std::vector<std::uint8_t> Input(std::uint8_t id, std::uint8_t code) {
  std::vector<std::uint8_t> r(EmulatedMouse::InputReportLength, 0);
  r[0] = id, r[1] = code;
  return r;
}

// The 0xEE filling makes a byte that Read left untouched differ from the zeros Input expects. A
// read with nothing queued blocks, so call this when a report is due, or the test hangs.
std::vector<std::uint8_t> ReadOne(HidHandle& h) {
  std::vector<std::uint8_t> r(EmulatedMouse::InputReportLength, 0xEE);
  EXPECT_EQ(h.Read(r), std::optional<std::size_t>(r.size()));
  return r;
}

TEST(EmulatedMouseTest, PresentsItsTwoVendorCollections) {
  EmulatedMouse mouse;
  const auto interfaces = mouse.Interfaces();
  ASSERT_EQ(interfaces.size(), 2u);
  // The last two numbers are the input and the feature report length: the first collection takes
  // no feature reports, the second sends no input.
  EXPECT_EQ(interfaces[0]->caps, (HidCaps{SupportedMouse.readUsagePage, SupportedMouse.vendorUsage, 8, 0}));
  EXPECT_EQ(interfaces[1]->caps, (HidCaps{SupportedMouse.writeUsagePage, SupportedMouse.vendorUsage, 0, 8}));
  EXPECT_TRUE(interfaces[0]->inputReportIds.Contains(6));
  EXPECT_FALSE(interfaces[0]->inputReportIds.Contains(7));
  EXPECT_EQ(interfaces[0]->attributes, SupportedMouse.identity);
  // Both collections sit on one node, which is why the tests open the same path for reading and
  // for writing and let the access decide.
  EXPECT_EQ(interfaces[0]->path, interfaces[1]->path);
}

TEST(EmulatedMouseTest, KeepsWhatTheReportsSet) {
  EmulatedMouse mouse;
  auto write = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  EXPECT_TRUE(write->SetFeature(Report(0x10, 4, 0x11)));
  EXPECT_TRUE(write->SetFeature(Report(0x11, 1, 0)));
  EXPECT_TRUE(write->SetFeature(Report(0x09, 3, 0xB2)));
  EXPECT_TRUE(write->SetFeature(Report(0x20, 0, 0)));
  const EmulatedFirmware f = mouse.Firmware();
  EXPECT_EQ(f.buttonMap[4], 0x11);
  EXPECT_EQ(f.wheel, 1);
  EXPECT_EQ(f.dpiLevel, 3);
  EXPECT_EQ(f.dpiStep, 3);
  EXPECT_EQ(f.ledMode, 2);
  EXPECT_TRUE(f.closed);
  // Where a test stops after the button map, the first host press is still a confirmation; this
  // sequence, ending with command 0x20, leaves none awaited.
  EXPECT_FALSE(f.awaitingConfirmation);
  EXPECT_EQ(mouse.FeatureReports().size(), 4u);
}

TEST(EmulatedMouseTest, RefusesReportsOfAnotherLengthOrId) {
  EmulatedMouse mouse;
  auto write = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  auto read = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  std::vector<std::uint8_t> wrongId = Report(0x11, 1, 0);
  // The length stays right, so the ID alone can be the reason for the refusal. The next two
  // attempts likewise have one thing wrong each: the length, then the handle's access.
  wrongId[0] = 6;
  EXPECT_FALSE(write->SetFeature(wrongId));
  EXPECT_FALSE(write->SetFeature(std::vector<std::uint8_t>{7, 0x11, 1, 0}));
  EXPECT_FALSE(read->SetFeature(Report(0x11, 1, 0)));
  EXPECT_TRUE(mouse.FeatureReports().empty());
  // The 0x11 reports would have set the wheel to 1, so 0 shows that a refused report changes
  // nothing, besides staying out of the log.
  EXPECT_EQ(mouse.Firmware().wheel, 0);
}

TEST(EmulatedMouseTest, HostButtonsReportPressesAfterTheConfirmingOne) {
  EmulatedMouse mouse;
  auto write = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  auto read = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  // Value 31 hands button 5 to the host, while value 1 leaves button 1 to the mouse. The five
  // actions below therefore queue three reports: nothing for button 1, code 0 for the first press
  // of 5, nothing for its release, then 0xF0 + 5 = 0xF5 and 0 for the second press and release. A
  // stray report would shift the reads.
  write->SetFeature(Report(0x10, 5, 31));
  write->SetFeature(Report(0x10, 1, 1));
  mouse.Press(1);  // acts on the mouse itself: nothing here
  mouse.Press(5);
  mouse.Release(5);
  mouse.Press(5);
  mouse.Release(5);
  EXPECT_EQ(ReadOne(*read), Input(6, 0));  // the confirmation; its release sends nothing
  EXPECT_EQ(ReadOne(*read), Input(6, 0xF5));
  EXPECT_EQ(ReadOne(*read), Input(6, 0));
}

// A mouse that runs for hours (the soak, the demo) keeps the last reports and a count of all, no
// more: the readers see the newest in order and the total.
TEST(EmulatedMouseTest, KeepsTheLastFeatureReportsAndCountsAll) {
  EmulatedMouse mouse;
  auto write = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  constexpr std::size_t Kept = MouseFirmware::FeatureLogKept, Sent = 4 * Kept + 3;
  // The index runs through 1 to 8 and the value is the low byte of i, so neighbouring reports
  // differ and a log out of order or off by one shows.
  for (std::size_t i = 0; i < Sent; ++i)
    ASSERT_TRUE(write->SetFeature(Report(0x10, static_cast<std::uint8_t>(1 + i % 8), static_cast<std::uint8_t>(i))));
  const auto reports = mouse.FeatureReports();
  ASSERT_EQ(reports.size(), Kept);
  EXPECT_EQ(mouse.FeatureReportCount(), Sent);
  for (std::size_t k = 0; k < Kept; ++k) {
    // Entry 0 is the oldest one kept, number 3 * Kept + 3, and the last entry is number Sent - 1.
    const std::size_t i = Sent - Kept + k;
    ASSERT_EQ(reports[k], Report(0x10, static_cast<std::uint8_t>(1 + i % 8), static_cast<std::uint8_t>(i))) << k;
  }
  // The firmware state comes from the newest report for that button, whatever the log has let go.
  EXPECT_EQ(mouse.Firmware().buttonMap[(Sent - 1) % 8 + 1], static_cast<std::uint8_t>(Sent - 1));
}

// A handle open for reading that nobody reads holds ReadQueueKept reports; later ones are dropped
// for it and counted, as hidraw drops them, while a handle that is read gets them all.
TEST(EmulatedMouseTest, AQueueNobodyReadsStopsGrowing) {
  EmulatedMouse mouse;
  auto idle = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  auto busy = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  constexpr std::size_t Kept = EmulatedMouse::ReadQueueKept;
  for (std::size_t i = 0; i < Kept + 10; ++i) {
    mouse.SendInputReport({6, static_cast<std::uint8_t>(i)});
    // Reading at once keeps the busy queue empty, so the drops counted below belong to the idle
    // handle.
    ASSERT_EQ(ReadOne(*busy), Input(6, static_cast<std::uint8_t>(i)));
  }
  EXPECT_EQ(mouse.QueuedInputReports(), Kept);
  EXPECT_EQ(mouse.DroppedInputReports(), 10u);
  EXPECT_EQ(ReadOne(*idle), Input(6, 0));  // the oldest stays, as it was sent first
  // The read above freed one place, so the idle queue takes this report and nothing more is
  // dropped. The total runs over both handles: Kept for the idle one and 1 for the busy one.
  mouse.SendInputReport({6, 0xF1});
  EXPECT_EQ(mouse.DroppedInputReports(), 10u);
  EXPECT_EQ(mouse.QueuedInputReports(), Kept + 1);
}

TEST(EmulatedMouseTest, EveryReadHandleGetsEveryReport) {
  EmulatedMouse mouse;
  auto first = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  auto second = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  mouse.SendInputReport({6, 0xF2});
  // Each handle has a queue of its own: taking the report here leaves the second handle's copy in
  // place.
  EXPECT_EQ(ReadOne(*first), Input(6, 0xF2));
  EXPECT_EQ(ReadOne(*second), Input(6, 0xF2));
}

TEST(EmulatedMouseTest, UnplugFailsOldHandlesAndHidesTheMouse) {
  // Three entries: a foreign interface, an empty one and the mouse's read collection. Unplugging
  // removes the mouse's entry alone, so the count goes from 3 to 2 and back, the empty entry
  // included.
  EmulatedMouse mouse({HidInterface{"/dev/hidraw0", {1, 2}, {1, 2, 5, 0}, {}}, std::nullopt,
                       EmulatedMouse::MouseInterfaces("/dev/hidraw1")[0]});
  auto read = mouse.Open("/dev/hidraw1", HidAccess::Read);
  EXPECT_EQ(mouse.Open("/dev/hidraw0", HidAccess::Read), nullptr);  // not the mouse
  mouse.Unplug();
  std::vector<std::uint8_t> buffer(8);
  EXPECT_FALSE(read->Read(buffer));
  EXPECT_EQ(mouse.Interfaces().size(), 2u);
  EXPECT_EQ(mouse.Open("/dev/hidraw1", HidAccess::Read), nullptr);
  mouse.Plug();
  EXPECT_EQ(mouse.Interfaces().size(), 3u);
  // Plugging in again does not revive a handle from before; the mouse has to be opened anew, as
  // the next line does.
  EXPECT_FALSE(read->Read(buffer));
  EXPECT_NE(mouse.Open("/dev/hidraw1", HidAccess::Read), nullptr);
}

TEST(EmulatedMouseTest, WakeEndsABlockedReadAndEveryLaterOne) {
  EmulatedMouse mouse;
  auto read = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  // Waits until the read below is really blocked, so that Wake ends a wait instead of coming
  // before it.
  std::thread waker([&] {
    while (mouse.BlockedReads() == 0) std::this_thread::yield();
    read->Wake();
  });
  std::vector<std::uint8_t> buffer(8);
  EXPECT_FALSE(read->Read(buffer));
  waker.join();
  // With a report sent, an ordinary read would succeed; the failure below shows that the wake is
  // lasting.
  mouse.SendInputReport({6, 0xF1});
  EXPECT_FALSE(read->Read(buffer));
}

// Today's mouse declares these bytes to the kernel (the uhid tool and the VM tests put them there):
// the descriptor built from its model stays exactly this.
TEST(EmulatedMouseTest, TodaysVendorDescriptorIsUnchanged) {
  const std::vector<std::uint8_t> expected = {
      0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
      0x95, 0x07, 0x09, 0x01, 0x81, 0x02, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07,
      0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0x09, 0x01, 0xB1, 0x02, 0xC0,
  };
  // Asking without a model must give the same bytes as naming today's model.
  EXPECT_EQ(MouseFirmware::VendorDescriptor(), expected);
  EXPECT_EQ(MouseFirmware::VendorDescriptor(SupportedMouse), expected);
}

// A mouse of each model presents its own pair and report IDs, takes only its own feature reports
// and reports presses in its own codes.
class EmulatedModelTest : public testing::TestWithParam<const MouseModel*> {};

TEST_P(EmulatedModelTest, PresentsAndActsAsItsModel) {
  const MouseModel& model = *GetParam();
  // The models are told apart by address, so the parameter has to be one of these two objects and
  // not a copy.
  const MouseModel& other = &model == &SupportedMouse ? SecondMouseModel : SupportedMouse;
  EmulatedMouse mouse(model);
  // The mouse refers to the model it was given and does not copy it, so the model must outlive the
  // mouse.
  EXPECT_EQ(&mouse.Model(), &model);
  const auto interfaces = mouse.Interfaces();
  ASSERT_EQ(interfaces.size(), 2u);
  EXPECT_EQ(interfaces[0]->attributes, model.identity);
  EXPECT_EQ(interfaces[0]->caps, (HidCaps{model.readUsagePage, model.vendorUsage, 8, 0}));
  EXPECT_EQ(interfaces[1]->caps, (HidCaps{model.writeUsagePage, model.vendorUsage, 0, 8}));
  EXPECT_TRUE(interfaces[0]->inputReportIds.Contains(model.inputReportId));
  EXPECT_FALSE(interfaces[0]->inputReportIds.Contains(other.inputReportId));

  auto write = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Write);
  auto read = mouse.Open(EmulatedMouse::DefaultPath, HidAccess::Read);
  std::vector<std::uint8_t> map(EmulatedMouse::FeatureReportLength, 0);
  // Everything but the ID fits this model. After the refusal only byte 0 changes, so the ID
  // decides; this needs two models with different feature report IDs.
  map[0] = other.featureReportId, map[1] = model.commands.buttonMap, map[2] = 2, map[3] = 31;
  EXPECT_FALSE(write->SetFeature(map));
  map[0] = model.featureReportId;
  EXPECT_TRUE(write->SetFeature(map));
  EXPECT_EQ(mouse.Firmware().buttonMap[2], 31);
  mouse.Press(2);  // the confirming press
  EXPECT_EQ(ReadOne(*read), Input(model.inputReportId, 0));
  mouse.Press(2);
  // No release came in between, so this is the next report in the queue. For today's mouse the
  // code is 0xF0 + 2 = 0xF2.
  EXPECT_EQ(ReadOne(*read), Input(model.inputReportId, static_cast<std::uint8_t>(model.pressCodeBase + 2)));
}

INSTANTIATE_TEST_SUITE_P(Models, EmulatedModelTest, testing::Values(&SupportedMouse, &SecondMouseModel),
                         [](const testing::TestParamInfo<const MouseModel*>& info) {
                           // GoogleTest puts this into the test's name, so it must be unique and
                           // made of letters and digits.
                           return std::string(info.param == &SupportedMouse ? "TodaysMouse" : "SecondShape");
                         });

}  // namespace
}  // namespace korvane
