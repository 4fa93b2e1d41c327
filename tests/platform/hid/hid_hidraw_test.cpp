// The hidraw backend's handles on paths that are no hidraw node, which fail the way a broken node
// does: every failure leaves one log line with its path and errno, however often it repeats, and
// a read says how many bytes it got.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/hid.h"
#include "platform/log.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

class HidrawFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("hidraw");
    SetLogSink([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  void TearDown() override {
    SetLogSink({});
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  std::unique_ptr<HidBus> bus_ = MakeHidrawBus();
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(HidrawFailureTest, AFailedOpenSaysWhichPathAndWhy) {
  const std::string missing = (dir_ / "hidraw9").string();
  EXPECT_EQ(bus_->Open(missing, HidAccess::Read), nullptr);
  EXPECT_EQ(bus_->Open(missing, HidAccess::Write), nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::string>{FailureText(Fault::Device, "cannot open for reading", missing, ENOENT),
                                               FailureText(Fault::Device, "cannot open for writing", missing, ENOENT)}));
}

TEST_F(HidrawFailureTest, AFailedSendIsLoggedOnceForItsCause) {
  auto handle = bus_->Open("/dev/null", HidAccess::Write);
  ASSERT_NE(handle, nullptr);
  const std::vector<std::uint8_t> report = {7, 0x09, 0, 0x90};
  EXPECT_FALSE(handle->SetFeature(report));
  EXPECT_FALSE(handle->SetFeature(report));
  EXPECT_EQ(Lines(), (std::vector<std::string>{FailureText(Fault::Ours, "cannot send a feature report to", "/dev/null", ENOTTY)}));
}

TEST_F(HidrawFailureTest, AFailedReadIsLoggedOnceForItsCause) {
  // A folder opens for reading, polls readable and fails every read with EISDIR, as a broken node
  // would fail each of the monitor's passes.
  auto handle = bus_->Open(dir_.string(), HidAccess::Read);
  ASSERT_NE(handle, nullptr);
  std::vector<std::uint8_t> buffer(8);
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(handle->Read(buffer), std::nullopt);
  EXPECT_EQ(Lines(), (std::vector<std::string>{FailureText(Fault::Device, "cannot read an input report from", dir_.string(), EISDIR)}));
}

TEST_F(HidrawFailureTest, AReadSaysHowManyBytesItGot) {
  const std::filesystem::path report = dir_ / "report";
  std::ofstream(report, std::ios::binary) << '\x06' << '\xF1';
  auto handle = bus_->Open(report.string(), HidAccess::Read);
  ASSERT_NE(handle, nullptr);
  std::vector<std::uint8_t> buffer(8, 0xEE);
  EXPECT_EQ(handle->Read(buffer), std::optional<std::size_t>(2));
  EXPECT_EQ(buffer[0], 0x06);
  EXPECT_EQ(buffer[1], 0xF1);
  EXPECT_EQ(buffer[2], 0xEE);
}

}  // namespace
}  // namespace korvane
