// The profile switch of its own (a fresh one each test) on the emulated mouse: the order of its
// requests, what a burst comes to, and what the host-side steps and the program's end do. Its
// thread, the settings worker, is held busy where a test needs requests to wait.
#include "device/profile_switch.h"

#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "device/device_discovery.h"
#include "device_fixture.h"
#include "profile/function_catalogue.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvane {
namespace {

using Outcomes = std::vector<std::pair<std::int32_t, SwitchOutcome>>;

class OneProfileSwitchTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(driver_.FindMouse(), 1);
  }

  void TearDown() override {
    Open();
    DeviceTest::TearDown();
  }

  // Profile n's values: the factory profile with DPI level n % 4.
  static Profile Values(std::int32_t n) {
    Profile p;
    for (int b = 1; b <= ButtonCount; ++b) p.ButtonFunction[b] = DefaultButtonFunction[b];
    for (int l = 0; l < DpiLevelCount; ++l) p.DpiEnabled[l] = 1;
    p.DpiLevel = n % 4;
    p.PointerSpeed = 10;
    return p;
  }

  SwitchRequest Request(std::int32_t n) {
    return {n, Values(n), Confirmation::Ask, [this, n](SwitchOutcome outcome) {
              std::lock_guard lock(mutex_);
              outcomes_.emplace_back(n, outcome);
            }};
  }

  Outcomes TakeOutcomes() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
  }

  // The switch's thread held busy until Open.
  void HoldBusy() {
    gate_ = std::promise<void>();
    ASSERT_TRUE(driver_.workers.Start(Worker::SettingsFile, [opened = gate_.get_future().share()] { opened.wait(); }));
    held_ = true;
  }
  void Open() {
    if (held_) gate_.set_value();
    held_ = false;
  }

  ProfileSwitch& switch_ = driver_.MouseProfile;
  std::mutex mutex_;
  Outcomes outcomes_;
  std::promise<void> gate_;
  bool held_ = false;
};

TEST_F(OneProfileSwitchTest, RequestsOneAfterTheOtherAreServedInTheirOrder) {
  for (std::int32_t n : {2, 3}) {
    switch_.SwitchProfile(Request(n));
    switch_.WaitIdle();
  }
  EXPECT_EQ(TakeOutcomes(), (Outcomes{{2, SwitchOutcome::Saved}, {3, SwitchOutcome::Saved}}));
  EXPECT_EQ(switch_.Number(), 3);
  EXPECT_EQ(switch_.InMouse().DpiLevel, 3);
  EXPECT_EQ(mouse_->Firmware().dpiLevel, 3);
  EXPECT_EQ(LoadCurrentProfileNumber(ConfigFilePath), 3);
  EXPECT_EQ(switch_.Served(), 2u);
}

// While one is served nothing queues up behind it but the latest: each request that waited is
// told at once that a later one replaced it, and the switch holds one request however many come.
TEST_F(OneProfileSwitchTest, ABurstIsServedAsItsLastRequest) {
  HoldBusy();
  constexpr int Burst = 100000;
  Outcomes superseded;
  for (int i = 0; i < Burst; ++i) {
    const std::int32_t n = 1 + i % 5;
    switch_.SwitchProfile(Request(n));
    if (i > 0) superseded.emplace_back(1 + (i - 1) % 5, SwitchOutcome::Superseded);
  }
  EXPECT_EQ(TakeOutcomes(), superseded);
  EXPECT_EQ(switch_.Target(), 5);
  EXPECT_EQ(switch_.Number(), 0) << "served while its thread was busy";
  Open();
  switch_.WaitIdle();
  EXPECT_EQ(TakeOutcomes(), (Outcomes{{5, SwitchOutcome::Saved}}));
  EXPECT_EQ(switch_.Asked(), static_cast<std::uint64_t>(Burst));
  EXPECT_EQ(switch_.Served(), 1u);
  EXPECT_EQ(switch_.Number(), 5);
  EXPECT_EQ(mouse_->Firmware().dpiLevel, 1);
}

TEST_F(OneProfileSwitchTest, ARequestWithoutValuesTakesItsSectionOfConfigIni) {
  Profile stored = Values(4);
  stored.ButtonFunction[3] = CopyFunction;
  ASSERT_TRUE(SaveProfile(ConfigFilePath, 4, stored));
  switch_.SwitchProfile({4, std::nullopt, Confirmation::Ask, {}});
  switch_.WaitIdle();
  EXPECT_EQ(FormatProfile(switch_.InMouse()), FormatProfile(stored));
  EXPECT_EQ(switch_.Number(), 4);
}

// The mouse's DPI and LED buttons change the profile in the mouse and say whose it is, so that
// their saves go to its section whatever comes after.
TEST_F(OneProfileSwitchTest, HostStepsNameTheProfileTheyChanged) {
  switch_.Record(4, Values(4));
  const HostStep dpi = switch_.StepDpiLevel(DpiCycleUp);
  EXPECT_EQ(dpi.number, 4);
  EXPECT_EQ(dpi.value, 1);
  EXPECT_EQ(switch_.InMouse().DpiLevel, 1);
  const HostStep led = switch_.ToggleLed();
  EXPECT_EQ(led.number, 4);
  EXPECT_EQ(led.value, LedDarkMode);
  EXPECT_EQ(switch_.InMouse().LedMode, LedDarkMode);
}

TEST_F(OneProfileSwitchTest, ResendPutsTheProfileInTheMouseAgainUnlessARequestWaits) {
  switch_.Resend();
  switch_.WaitIdle();
  EXPECT_EQ(switch_.Asked(), 0u) << "nothing was ever put into the mouse";

  switch_.SwitchProfile(Request(2));
  switch_.WaitIdle();
  const std::size_t sent = mouse_->FeatureReports().size();
  switch_.StepDpiLevel(DpiCycleUp);  // the mouse's own DPI button, since
  switch_.Resend();
  switch_.WaitIdle();
  EXPECT_EQ(mouse_->Firmware().dpiLevel, 3);
  EXPECT_GT(mouse_->FeatureReports().size(), sent);

  HoldBusy();
  switch_.SwitchProfile(Request(4));
  const std::uint64_t asked = switch_.Asked();
  switch_.Resend();
  EXPECT_EQ(switch_.Asked(), asked);
  Open();
  switch_.WaitIdle();
  EXPECT_EQ(switch_.Number(), 4);
}

// At the program's end nothing reaches the mouse after its close report.
TEST_F(OneProfileSwitchTest, FinishDropsTheWaitingRequest) {
  HoldBusy();
  switch_.SwitchProfile(Request(3));
  std::thread finishing([this] { switch_.Finish(); });
  ASSERT_TRUE(Eventually([this] {
    std::lock_guard lock(mutex_);
    return outcomes_ == Outcomes{{3, SwitchOutcome::Ended}};
  }));
  Open();
  finishing.join();
  EXPECT_EQ(switch_.Served(), 0u);
  EXPECT_EQ(switch_.Number(), 0);
  EXPECT_TRUE(mouse_->FeatureReports().empty());
}

}  // namespace
}  // namespace korvane
