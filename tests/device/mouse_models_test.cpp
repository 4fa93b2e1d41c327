// Every mouse model through the whole path: the search records the model it opened, and the
// download, the reports, the monitor, the presses and the udev rule follow that model's data.
// Today's mouse and a second shape that only the tests know run through the same tables.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/feature_reports.h"
#include "device/input_monitor.h"
#include "device/mouse_firmware.h"
#include "device/profile_download.h"
#include "device/udev_rule.h"
#include "device_fixture.h"
#include "profile/settings_file.h"
#include "recording_handle.h"
#include "support/second_mouse_model.h"
#include "support/switch_now.h"

namespace korvane {
namespace {


// Holds one mouse model's expectations for all three MouseModelTest bodies. The download strings
// stand in sending order: seven button maps, then the wheel report, then the DPI and LED report.
struct ModelCase {
  const char* name;
  const MouseModel* model;
  // The reset profile's download, bytes 0..3 of each report.
  std::vector<std::string> download;
  // What the press of button 7 reports, once button 6 confirmed the download.
  std::uint8_t button7Code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModelCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

// A button report reads report ID, command, hardware index, code. Both rows send buttons 1 to 7 in
// that order, so the third byte shows the model's wiring: button 4 goes to index 5 on today's
// mouse and to index 4 on the second. The press code is the model's base plus the index: 0xF0 + 8
// gives 0xF8 for button 7, and 0xE0 + 1 gives 0xE1.
const ModelCase ModelCases[] = {
    {"TodaysMouse", &SupportedMouse,
     {"07 10 01 01", "07 10 02 02", "07 10 03 03", "07 10 05 05", "07 10 04 04", "07 10 06 1F", "07 10 08 1F",
      "07 11 00 00", "07 09 00 90"},
     0xF8},
    {"SecondShape", &SecondMouseModel,
     {"04 30 07 01", "04 30 06 02", "04 30 05 03", "04 30 04 05", "04 30 03 04", "04 30 02 1F", "04 30 01 1F",
      "04 31 00 00", "04 32 00 90"},
     0xE1},
};

class MouseModelTest : public DeviceTest, public testing::WithParamInterface<ModelCase> {
 protected:
  // The base SetUp runs first, then the bus is replaced by an emulated mouse of the model under
  // test. The search is left to the test bodies, because its result is one of the things checked.
  // The profile is global state, so it is reset for each case, and the speed and number are set
  // after the reset so that it cannot undo them.
  void SetUp() override {
    DeviceTest::SetUp();
    UseBus(std::make_unique<EmulatedMouse>(*GetParam().model));
    ResetToDefaults();
    CurrentProfile.PointerSpeed = 10;
    CurrentProfileNumber = 1;
  }

  // The table is indexed by the button number itself, counted from 1, with no range check here.
  // Button 7 gives 8 for today's mouse and 1 for the second.
  std::uint8_t HardwareIndex(int button) const {
    return GetParam().model->buttonHardwareIndex[static_cast<std::size_t>(button)];
  }

  // Makes the second model known to this driver's search. As a member of the derived class it is
  // built after driver_ and destroyed before it.
  KnownModels known_{driver_};
};

TEST_P(MouseModelTest, TheSearchRecordsTheModelItOpened) {
  ASSERT_EQ(driver_.FindMouse(), 1);
  EXPECT_TRUE(driver_.MouseOpened());
  const MouseModel* linked = driver_.DeviceLink.Model.load();
  ASSERT_NE(linked, nullptr);
  // Identities are compared, not addresses, so the link need not point at the very object in the
  // table. The next check does compare addresses: with a model linked, the accessor must hand out
  // that one and not the default.
  EXPECT_EQ(linked->identity, GetParam().model->identity);
  EXPECT_EQ(&driver_.LinkedModelOrDefault(), linked);
}

TEST_P(MouseModelTest, DownloadsInTheModelsReportsAndButtonOrder) {
  ASSERT_EQ(driver_.FindMouse(), 1);
  SwitchNow(driver_);
  std::vector<std::string> heads;
  for (const auto& report : mouse_->FeatureReports()) heads.push_back(Head(report));
  EXPECT_EQ(heads, GetParam().download);
  // The firmware took every report: each button's code sits at its hardware index.
  const EmulatedFirmware firmware = mouse_->Firmware();
  EXPECT_EQ(mouse_->FeatureReports().size(), GetParam().download.size());
  // The reset profile gives button 7 a host function, which goes out as 0x1F, and button 4 the
  // code 5. Reading both back through the hardware index shows that the firmware filed them where
  // this model's wiring puts them.
  EXPECT_EQ(firmware.buttonMap[HardwareIndex(7)], 0x1F);
  EXPECT_EQ(firmware.buttonMap[HardwareIndex(4)], 5);
  EXPECT_TRUE(firmware.awaitingConfirmation);

  // The close report also has to use this model's IDs, or the emulated firmware would not mark
  // itself closed.
  driver_.CloseDeviceSession();
  EXPECT_TRUE(mouse_->Firmware().closed);
}

// Runs the real monitor thread against the emulated mouse. The steps depend on each other: the
// download leaves the driver waiting, a press of button 6 confirms it, and only then is button 7
// expected to hand over a host function.
TEST_P(MouseModelTest, PressesReachTheHandOverAsTheModelReportsThem) {
  ASSERT_EQ(driver_.FindMouse(), 1);
  SwitchNow(driver_);
  driver_.workers.Stop();  // the blink thread of the wait
  // Stop ends the workers, so Resume must come before the monitor is started as a new one.
  driver_.workers.Resume();
  ASSERT_EQ(driver_.DriverRunning, 0);
  driver_.StartInputMonitor();
  // Waits until the monitor is blocked in its read, so that the presses meet a listening thread.
  ASSERT_TRUE(Eventually([&] { return mouse_->BlockedReads() == 1; }));

  mouse_->Press(HardwareIndex(6));  // the confirming press
  mouse_->Release(HardwareIndex(6));
  // The confirmation is handled on the monitor thread. Without this wait, button 7 could be
  // pressed while the driver still counts as waiting.
  ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
  mouse_->Press(HardwareIndex(7));
  ASSERT_TRUE(Eventually([this] { return driver_.HostFunctionPending == 1; }));
  EXPECT_EQ(driver_.PendingHostCode, GetParam().button7Code);
  // The pending code is the raw byte from the report, so it takes the model to turn it back into
  // button 7.
  EXPECT_EQ(GetParam().model->ButtonOfPressCode(driver_.PendingHostCode), 7);
}

INSTANTIATE_TEST_SUITE_P(Models, MouseModelTest, testing::ValuesIn(ModelCases),
                         [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// The codes each model's presses report, and codes that are no button's.
struct PressCodeCase {
  const char* name;
  const MouseModel* model;
  std::uint8_t code;
  // The expected button number, or 0 when the code belongs to no button of this model.
  int button;
};

void PrintTo(const PressCodeCase& c, std::ostream* os) { *os << c.name; }

class PressCodeTest : public testing::TestWithParam<PressCodeCase> {};

// Decoding takes the model's base off the code and looks for the button wired to the remaining
// index. For today's mouse 0xF5 leaves index 5, which is button 4.
TEST_P(PressCodeTest, DecodesTheButton) {
  EXPECT_EQ(GetParam().model->ButtonOfPressCode(GetParam().code), GetParam().button);
}

// The misses cover different edges: the base itself (index 0), an index between used ones that no
// button has (0xF7), a code below the base (0xE1 on today's mouse), and one far above the second's
// indices (0xF1 - 0xE0 = 17).
INSTANTIATE_TEST_SUITE_P(
    Codes, PressCodeTest,
    testing::Values(PressCodeCase{"TodaysButton1", &SupportedMouse, 0xF1, 1},
                    PressCodeCase{"TodaysButton4IsIndex5", &SupportedMouse, 0xF5, 4},
                    PressCodeCase{"TodaysButton5IsIndex4", &SupportedMouse, 0xF4, 5},
                    PressCodeCase{"TodaysButton7IsIndex8", &SupportedMouse, 0xF8, 7},
                    PressCodeCase{"TodaysUnusedIndex7", &SupportedMouse, 0xF7, 0},
                    PressCodeCase{"TodaysBaseIsNoButton", &SupportedMouse, 0xF0, 0},
                    PressCodeCase{"TodaysMouseIgnoresTheSecondsCode", &SupportedMouse, 0xE1, 0},
                    PressCodeCase{"SecondButton1IsIndex7", &SecondMouseModel, 0xE7, 1},
                    PressCodeCase{"SecondButton7IsIndex1", &SecondMouseModel, 0xE1, 7},
                    PressCodeCase{"SecondButton4", &SecondMouseModel, 0xE4, 4},
                    PressCodeCase{"SecondBaseIsNoButton", &SecondMouseModel, 0xE0, 0},
                    PressCodeCase{"SecondIgnoresTodaysCode", &SecondMouseModel, 0xF1, 0}),
    [](const testing::TestParamInfo<PressCodeCase>& info) { return std::string(info.param.name); });

// The monitor reads the report ID and the press codes of the model it is given.
struct MonitorCase {
  const char* name;
  const MouseModel* model;
  // The state before the report: 0 while a download waits for its confirming press, 1 once the
  // driver runs.
  std::int32_t driverRunning;
  // Byte 0 is the report ID and byte 1 the press code; the test body reads byte 1, so a report
  // needs at least two bytes.
  std::vector<std::uint8_t> report;
  std::int32_t expectPending;
  std::int32_t expectDriverRunning;
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class ModelReportTest : public DeviceTest, public testing::WithParamInterface<MonitorCase> {};

// Hands the report straight to the handler, with no search and no monitor thread, so the model
// passed in is what decides. When nothing becomes pending, the host code must still have its
// initial 0.
TEST_P(ModelReportTest, FollowsTheModelsIdsAndCodes) {
  const MonitorCase& c = GetParam();
  driver_.DriverRunning = c.driverRunning;
  driver_.HandleInputReport(*c.model, c.report);
  EXPECT_EQ(driver_.HostFunctionPending, c.expectPending);
  EXPECT_EQ(driver_.PendingHostCode, c.expectPending ? c.report[1] : 0);
  EXPECT_EQ(driver_.DriverRunning, c.expectDriverRunning);
}

// The cases come in mirrored pairs: the same bytes that confirm or press on one model must change
// nothing on the other. Code 0x00 under the right ID confirms and moves the running state from 0
// to 1.
INSTANTIATE_TEST_SUITE_P(
    Reports, ModelReportTest,
    testing::Values(
        // name                                   model              running report      pend run
        MonitorCase{"TodaysConfirmation", &SupportedMouse, 0, {6, 0x00}, 0, 1},
        MonitorCase{"TodaysMouseRefusesTheSecondsId", &SupportedMouse, 0, {3, 0x00}, 0, 0},
        MonitorCase{"TodaysPress", &SupportedMouse, 1, {6, 0xF1}, 1, 1},
        MonitorCase{"TodaysMouseIgnoresCodesBelowItsBase", &SupportedMouse, 1, {6, 0xE1}, 0, 1},
        MonitorCase{"SecondConfirmation", &SecondMouseModel, 0, {3, 0x00}, 0, 1},
        MonitorCase{"SecondRefusesTodaysId", &SecondMouseModel, 0, {6, 0x00}, 0, 0},
        MonitorCase{"SecondPress", &SecondMouseModel, 1, {3, 0xE1}, 1, 1},
        MonitorCase{"SecondBaseIsNoPress", &SecondMouseModel, 1, {3, 0xE0}, 0, 1}),
    [](const testing::TestParamInfo<MonitorCase>& info) { return std::string(info.param.name); });

// Reads and writes only reach a mouse whose model the link holds.
TEST_F(DeviceTest, NothingIsSentWithoutALinkedModel) {
  ASSERT_EQ(driver_.FindMouse(), 1);
  // The mouse is found first and then just the model is taken away, so the missing model is what
  // stops both sends, not a closed device.
  driver_.DeviceLink.Model = nullptr;
  driver_.SendFeatureReport(MouseCommand::Wheel, 1, 0);
  driver_.SendButtonMap(1, 2);
  EXPECT_TRUE(mouse_->FeatureReports().empty());
}

// Compares the whole text, comments included, so any change of wording or order shows up here.
TEST(UdevRuleTest, TodaysRuleIsUnchanged) {
  EXPECT_EQ(UdevRule(PairsOf(MouseModels)),
            "# Korvane: the user logged in at the seat may open the mouse 1209:0001 (its hidraw nodes) and uinput\n"
            "# (input injection where there is no X server). Made by korvanectl udev-rule; after a change run\n"
            "# udevadm control --reload and replug the mouse.\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"*:1209:0001.*\", TAG+=\"uaccess\"\n"
            "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", TAG+=\"uaccess\", OPTIONS+=\"static_node=uinput\"\n");
}

// Without uinput: the same hidraw lines, no line that names uinput, and a head that says so.
TEST(UdevRuleTest, WithoutUinputOnlyTheMouseIsGiven) {
  const std::string rule = UdevRule(PairsOf(MouseModels), UinputLine::Without);
  EXPECT_EQ(rule,
            "# Korvane: the user logged in at the seat may open the mouse 1209:0001 (its hidraw nodes).\n"
            "# Made by korvanectl udev-rule --without-uinput; after a change run udevadm control --reload\n"
            "# and replug the mouse.\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"*:1209:0001.*\", TAG+=\"uaccess\"\n");
}

// Searches for fragments because the wording is pinned by the whole-text tests. Both pairs must
// appear in the head comment and have a hidraw line of their own.
TEST(UdevRuleTest, EveryKnownModelsPairHasItsLine) {
  Driver driver;
  KnownModels known(driver);
  const std::string rule = UdevRule(driver.SearchedPairs());
  EXPECT_NE(rule.find("may open the mouse 1209:0001, 1209:0010 (its"), std::string::npos) << rule;
  EXPECT_NE(rule.find("SUBSYSTEM==\"hidraw\", KERNELS==\"*:1209:0001.*\", TAG+=\"uaccess\"\n"), std::string::npos);
  EXPECT_NE(rule.find("SUBSYSTEM==\"hidraw\", KERNELS==\"*:1209:0010.*\", TAG+=\"uaccess\"\n"), std::string::npos);
}

// Both models are registered first, so the single pair in the result shows that the override
// replaces the known pairs and is not added to them.
TEST(UdevRuleTest, AnOverrideNamesItsPairAlone) {
  Driver driver;
  KnownModels known(driver);
  driver.SetMouseIdentity(HidAttributes{0x1D57, 0xFA60});
  const std::vector<HidAttributes> pairs = driver.SearchedPairs();
  EXPECT_EQ(pairs, (std::vector<HidAttributes>{{0x1D57, 0xFA60}}));
}

// Three models give two pairs, in order of first appearance: the repeated identity is dropped and
// the second model's follows.
TEST(UdevRuleTest, APairSharedByTwoModelsIsNamedOnce) {
  const MouseModel twins[] = {SupportedMouse, SupportedMouse, SecondMouseModel};
  EXPECT_EQ(PairsOf(twins), (std::vector<HidAttributes>{SupportedMouse.identity, SecondMouseModel.identity}));
}

}  // namespace
}  // namespace korvane
