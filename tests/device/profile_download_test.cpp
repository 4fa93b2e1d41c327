/*
 * Checks what applying a profile sends to the mouse and what it changes on the host. Most tests
 * start from an opened emulated mouse and the reset profile, alter the global CurrentProfile, run
 * SwitchNow, and then read back the feature reports, the firmware state, the driver's fields, the
 * pointer speed or the config file. A full download is nine reports: seven button maps, the wheel
 * mode, and the DPI level with its LED value. The last group skips the search and fills the device
 * link by hand with a recording handle, to look at report length and concurrent sending.
 */
#include "device/profile_download.h"

#include <cstdio>
#include <thread>

#include "device/device_discovery.h"
#include "device/feature_reports.h"
#include "device_fixture.h"
#include "platform/ini/ini_file.h"
#include "profile/settings_file.h"
#include "recording_handle.h"
#include "support/switch_now.h"

namespace korvane {
namespace {


// Shortens each report to its first four bytes as hex text, such as "07 10 01 01", so that padding
// stays out of the comparisons.
std::vector<std::string> Heads(const std::vector<std::vector<std::uint8_t>>& reports) {
  std::vector<std::string> heads;
  for (const auto& r : reports) heads.push_back(Head(r));
  return heads;
}

// Reads the file itself, not the profile in memory. The default is empty, so a key that was not
// written fails the comparison with an expected number.
std::string ReadKey(const std::string& section, const std::string& key) {
  std::string value;
  GetPrivateProfileString(section, key, "", value, 64, ConfigFilePath);
  return value;
}

class DownloadTest : public DeviceTest {
 protected:
  // The mouse must be open before a body runs; a failed ASSERT here makes GoogleTest skip the
  // body. The global profile is reset so that no earlier test's values leak in.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(driver_.FindMouse(), 1);
    ResetToDefaults();
    CurrentProfile.PointerSpeed = 10;
    CurrentProfileNumber = 1;
  }
};

TEST_F(DownloadTest, TheResetProfileDownloadsAsTheWorkedExample) {
  SwitchNow(driver_);
  EXPECT_EQ(Heads(mouse_->FeatureReports()),
            (std::vector<std::string>{"07 10 01 01", "07 10 02 02", "07 10 03 03", "07 10 05 05", "07 10 04 04",
                                      "07 10 06 1F", "07 10 08 1F", "07 11 00 00", "07 09 00 90"}));
  for (const auto& report : mouse_->FeatureReports()) {
    ASSERT_EQ(report.size(), EmulatedMouse::FeatureReportLength);
    // The command uses four bytes; the rest of the report must be zero, not leftovers of an
    // earlier one.
    EXPECT_EQ(std::vector<std::uint8_t>(report.begin() + 4, report.end()), std::vector<std::uint8_t>(4, 0));
  }
  std::vector<std::int32_t> directions;
  for (int b = 1; b <= ButtonCount; ++b) directions.push_back(driver_.DpiCycleDirection[b]);
  // The list starts at button 1, so the 2 in sixth place belongs to button 6. Buttons 6 and 7 both
  // send 0x1F, and the first of them becomes the prompt button.
  EXPECT_EQ(directions, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 2, 0}));
  EXPECT_EQ(driver_.PromptButtonNumber, 6);
  EXPECT_EQ(driver_.DriverRunning, 0);
  EXPECT_TRUE(mouse_->Firmware().awaitingConfirmation);
}

struct ButtonCase {
  FunctionCode function;
  // Empty when the function sends no report for the button at all.
  std::optional<std::string> report;  // what button 1 (hardware index 1) sends
  std::int32_t direction;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << "function " << c.function; }

class ButtonReportTest : public DownloadTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonReportTest, SendsTheDeviceCodeOfTheFunction) {
  CurrentProfile.ButtonFunction[1] = GetParam().function;
  SwitchNow(driver_);
  const std::vector<std::string> heads = Heads(mouse_->FeatureReports());
  if (GetParam().report) {
    EXPECT_EQ(heads.front(), *GetParam().report);
    EXPECT_EQ(heads.size(), 9u);
  } else {
    // With button 1 skipped, button 2's report moves to the front and the total drops from nine to
    // eight.
    EXPECT_EQ(heads.front(), "07 10 02 02");
    EXPECT_EQ(heads.size(), 8u);
  }
  EXPECT_EQ(driver_.DpiCycleDirection[1], GetParam().direction);
}

// Functions 17 and 18 send the same code, 0x1F; they differ just in the cycle direction kept in
// the driver, 1 and -1. Function 53 is the one without a report.
INSTANTIATE_TEST_SUITE_P(Functions, ButtonReportTest,
                         testing::Values(ButtonCase{0, "07 10 01 00", 0}, ButtonCase{25, "07 10 01 11", 0},
                                         ButtonCase{16, "07 10 01 0C", 0}, ButtonCase{53, std::nullopt, 0},
                                         ButtonCase{17, "07 10 01 1F", 1}, ButtonCase{18, "07 10 01 1F", -1}));

TEST_F(DownloadTest, TheFirstOfTwoHostButtonsIsPrompted) {
  // Gives buttons 3 and 5 the host function 31, button 1 function 1 and the others 2. This also
  // overwrites the reset profile's host functions on buttons 6 and 7, which would otherwise send
  // 0x1F as well.
  for (int b = 1; b <= ButtonCount; ++b) CurrentProfile.ButtonFunction[b] = b == 3 || b == 5 ? 31 : b == 1 ? 1 : 2;
  SwitchNow(driver_);
  const std::vector<std::string> heads = Heads(mouse_->FeatureReports());
  EXPECT_EQ(heads[2], "07 10 03 1F");
  EXPECT_EQ(heads[4], "07 10 04 1F");  // button 5 has hardware index 4
  EXPECT_EQ(driver_.PromptButtonNumber, 3);
}

TEST_F(DownloadTest, ADownloadWhileWaitingKeepsThePrompt) {
  SwitchNow(driver_);
  SwitchNow(driver_);  // the user applies again before confirming
  EXPECT_EQ(driver_.DriverRunning, 0);
  EXPECT_EQ(driver_.PromptButtonNumber, 6);
  // Two full downloads of nine reports: the second is sent whole although the first was never
  // confirmed.
  EXPECT_EQ(mouse_->FeatureReports().size(), 18u);
}

// Replaces both host functions of the reset profile. With none left there is nothing to confirm,
// so the driver runs on with no prompt button.
TEST_F(DownloadTest, WithoutHostFunctionsTheDriverKeepsRunning) {
  CurrentProfile.ButtonFunction[6] = 2;
  CurrentProfile.ButtonFunction[7] = 3;
  SwitchNow(driver_);
  EXPECT_EQ(driver_.DriverRunning, 1);
  EXPECT_EQ(driver_.PromptButtonNumber, 0);
  EXPECT_EQ(hooks_.repaints, 1);
}

// Level 2 has step 4, so the last byte is 8 + 4 = 0xC in the high half and LED mode 3 in the low
// half: 0xC3. Wheel mode 0x101 is cut to 0x01.
TEST_F(DownloadTest, SendsTheCurrentLevelsStepAndLedMode) {
  CurrentProfile.DpiLevel = 2;
  CurrentProfile.LedMode = 3;
  CurrentProfile.WheelMode = 0x101;  // only its low byte goes out
  SwitchNow(driver_);
  const std::vector<std::string> heads = Heads(mouse_->FeatureReports());
  EXPECT_EQ(heads[7], "07 11 01 00");
  EXPECT_EQ(heads[8], "07 09 02 C3");
  EXPECT_EQ(driver_.DownloadedLedMode, 3);
  EXPECT_EQ(driver_.DownloadedDpiStep[2], 4);
  const EmulatedFirmware f = mouse_->Firmware();
  EXPECT_EQ(f.dpiLevel, 2);
  EXPECT_EQ(f.dpiStep, 4);
  EXPECT_EQ(f.ledMode, 3);
}

// There is no step for level 7, so step 0 is sent and the last byte is 0x80. The level byte itself
// still goes out as 7.
TEST_F(DownloadTest, ALevelOutsideTheFourSendsStepZero) {
  CurrentProfile.DpiLevel = 7;  // as a hand-edited config.ini may hold
  SwitchNow(driver_);
  EXPECT_EQ(Heads(mouse_->FeatureReports()).back(), "07 09 07 80");
}

struct SpeedCase {
  int profileSpeed;
  bool readable;
  // The speeds written to the system, in order; empty means that no write may happen.
  std::vector<int> sets;
  int applied;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "speed " << c.profileSpeed << (c.readable ? "" : " unreadable"); }

class PointerSpeedTest : public DownloadTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(PointerSpeedTest, AppliesTheProfilesSpeed) {
  // A marker outside the speeds used here, so that an untouched field can be told from one that
  // was set.
  driver_.AppliedPointerSpeed = 99;
  CurrentProfile.PointerSpeed = static_cast<std::uint8_t>(GetParam().profileSpeed);
  pointerSpeed_.SetReadable(GetParam().readable);
  SwitchNow(driver_);
  EXPECT_EQ(pointerSpeed_.Sets(), GetParam().sets);
  EXPECT_EQ(driver_.AppliedPointerSpeed, GetParam().applied);
}

// Speed 8 is written as 7, while 9 and 10 go through unchanged. Speed 0 is recorded as applied
// without a write. When the current speed cannot be read, nothing is written and the marker 99
// stays.
INSTANTIATE_TEST_SUITE_P(Speeds, PointerSpeedTest,
                         testing::Values(SpeedCase{8, true, {7}, 7}, SpeedCase{9, true, {9}, 9},
                                         SpeedCase{10, true, {10}, 10}, SpeedCase{0, true, {}, 0},
                                         SpeedCase{10, false, {}, 99}));

// One switch writes to three places: the profile number in Init, a snapshot in Config6, and the
// profile in the section of its own number, here Config3.
TEST_F(DownloadTest, SavesTheNumberTheSnapshotAndTheProfile) {
  CurrentProfileNumber = 3;
  CurrentProfile.ButtonFunction[2] = 41;
  SwitchNow(driver_);
  EXPECT_EQ(ReadKey("Init", "CurConfig"), "3");
  EXPECT_EQ(ReadKey("Config6", "K2"), "41");
  EXPECT_EQ(ReadKey("Config3", "K2"), "41");
  EXPECT_EQ(ReadKey("Config3", "DPI_SPEED"), "10");
}

// The link is dropped after the search, so the switch runs with no device. Saving and the pointer
// speed must not depend on it, and the host functions still leave the driver waiting.
TEST_F(DownloadTest, WithoutTheMouseEverythingButTheReportsHappens) {
  driver_.ResetDeviceLink();
  SwitchNow(driver_);
  EXPECT_TRUE(mouse_->FeatureReports().empty());
  EXPECT_EQ(ReadKey("Config1", "K7"), "19");
  EXPECT_EQ(pointerSpeed_.Sets(), std::vector<int>{10});
  EXPECT_EQ(driver_.DriverRunning, 0);
}

TEST_F(DownloadTest, ClosingSendsTheCloseReportAndSpeedTen) {
  driver_.CloseDeviceSession();
  EXPECT_EQ(Heads(mouse_->FeatureReports()), std::vector<std::string>{"07 20 00 00"});
  EXPECT_TRUE(mouse_->Firmware().closed);
  EXPECT_EQ(pointerSpeed_.Sets(), std::vector<int>{10});
}

TEST_F(DownloadTest, ClosingWithoutTheMouseOrAReadableSpeed) {
  driver_.ResetDeviceLink();
  driver_.CloseDeviceSession();
  EXPECT_TRUE(mouse_->FeatureReports().empty());
  EXPECT_EQ(pointerSpeed_.Sets(), std::vector<int>{10});
  pointerSpeed_.SetReadable(false);
  driver_.CloseDeviceSession();
  // Still the single entry from the first close: with an unreadable speed the second close adds no
  // write.
  EXPECT_EQ(pointerSpeed_.Sets(), std::vector<int>{10});
}

// The high half is 8 plus the step and the low half the LED mode, so step 4 with mode 3 gives
// 0xC3. Step 7 with mode 15 is the largest pair that fits.
TEST(DpiLedValueTest, CarriesEightPlusStepAndTheMode) {
  EXPECT_EQ(DpiLedValue(0, 0), 0x80);
  EXPECT_EQ(DpiLedValue(1, 0), 0x90);
  EXPECT_EQ(DpiLedValue(4, 3), 0xC3);
  EXPECT_EQ(DpiLedValue(7, 15), 0xFF);
  EXPECT_EQ(DpiLedValue(8, 0), 0x00);  // 8 bits: a step of 8 wraps
}

class SendFeatureReportTest : public DeviceTest {
 protected:
  // Links the model, a declared feature report length and the recording handle without any search,
  // so a test can choose lengths that the emulated mouse does not have.
  void Open(std::uint16_t featureLength) {
    driver_.DeviceLink.Model = &SupportedMouse;
    driver_.DeviceLink.WriteCaps = HidCaps{0xFF01, 1, 0, featureLength};
    driver_.DeviceLink.WriteHandle = handle_;
  }
  // Shared with the device link, so the test can still read what was sent through it.
  std::shared_ptr<RecordingHandle> handle_ = std::make_shared<RecordingHandle>();
};

TEST_F(SendFeatureReportTest, SendsTheDeclaredLengthZeroPadded) {
  Open(FeatureReportSize);
  driver_.SendDpiLed(1, 2, 3);
  const auto sent = handle_->Sent();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::uint8_t> expected(FeatureReportSize, 0);
  // Step 2 and LED mode 3 make the last byte 0xA3, from 8 + 2 = 0xA and 3.
  expected[0] = 7, expected[1] = 0x09, expected[2] = 1, expected[3] = 0xA3;
  EXPECT_EQ(sent[0], expected);
}

// One byte more than the buffer holds: the report is dropped, not cut short.
TEST_F(SendFeatureReportTest, RefusesALengthAboveTheBuffer) {
  Open(FeatureReportSize + 1);
  driver_.SendFeatureReport(MouseCommand::Close, 0, 0);
  EXPECT_TRUE(handle_->Sent().empty());
}

// The window and the executor thread send at once: every report must arrive whole.
TEST_F(SendFeatureReportTest, ConcurrentSendsStayWhole) {
  Open(8);
  // Puts the same number in bytes 2 and 3, so a report mixed from both threads would show 1 beside
  // 2.
  auto sender = [this](std::uint8_t index) {
    for (int i = 0; i < 500; ++i) driver_.SendFeatureReport(MouseCommand::ButtonMap, index, index);
  };
  std::thread window(sender, 1), executor(sender, 2);
  window.join();
  executor.join();
  const auto sent = handle_->Sent();
  // Two threads of 500 sends each: none may be lost. The count is read after both joins, when
  // nothing is sending any more.
  ASSERT_EQ(sent.size(), 1000u);
  for (const auto& r : sent) EXPECT_EQ(r[2], r[3]);
}

}  // namespace
}  // namespace korvane
