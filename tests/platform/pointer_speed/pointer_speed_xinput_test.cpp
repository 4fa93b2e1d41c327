// The X11 pointer speed over a stand-in for the X requests: which input devices it takes for the
// mouse's, what it writes into their "libinput Accel Speed", and when the core control is used.
// (An Xvfb server has no libinput devices; the core path runs against one in pointer_speed_x11.)
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/pointer_speed/pointer_speed_x11.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

constexpr HidAttributes Mouse{0x1209, 0x0001};
constexpr HidAttributes OtherMouse{0x046D, 0xC077};

// What the stand-in X server holds; the test keeps it and reads it after the calls.
struct XServer {
  bool connected = true;
  std::vector<XPointerDevice> pointers;
  std::map<int, float> accel;  // "libinput Accel Speed" by device id
  std::set<int> gone;          // devices whose requests fail (unplugged after the query)
  std::vector<int> written;    // device ids, in the order of the writes
  PointerAcceleration core{2, 1};
  int coreWrites = 0;
};

class FakeCalls : public X11PointerCalls {
 public:
  explicit FakeCalls(XServer& server) : server_(server) {}
  bool Connected() const override { return server_.connected; }
  std::vector<XPointerDevice> Pointers() override { return server_.pointers; }
  std::optional<float> AccelSpeed(int device) override {
    if (server_.gone.count(device) || !server_.accel.count(device)) return std::nullopt;
    return server_.accel[device];
  }
  bool SetAccelSpeed(int device, float value) override {
    if (server_.gone.count(device) || !server_.accel.count(device)) return false;
    server_.accel[device] = value;
    server_.written.push_back(device);
    return true;
  }
  PointerAcceleration CoreAcceleration() override { return server_.core; }
  void SetCoreAcceleration(PointerAcceleration a) override {
    server_.core = a;
    ++server_.coreWrites;
  }

 private:
  XServer& server_;
};

class X11PointerSpeedTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }

  // A pointer of the given identity behind /dev/input/event<n>, with the property when accel is
  // given.
  void AddPointer(int id, int event, HidAttributes identity, std::optional<float> accel) {
    const std::string node = "/dev/input/event" + std::to_string(event);
    server_.pointers.push_back({id, node, accel.has_value()});
    identities_[node] = identity;
    if (accel) server_.accel[id] = *accel;
  }

  std::unique_ptr<PointerSpeedControl> Backend(std::filesystem::path keep = {}) {
    return MakeX11PointerSpeed(
        std::make_unique<FakeCalls>(server_),
        [this](const std::string& node) {
          auto it = identities_.find(node);
          return it == identities_.end() ? std::nullopt : std::optional<HidAttributes>(it->second);
        },
        {Mouse}, std::move(keep));
  }

  XServer server_;
  std::map<std::string, HidAttributes> identities_;
  std::vector<std::string> log_;
};

TEST_F(X11PointerSpeedTest, SetsOnlyTheMousesLibinputDevicesAndCloseGivesTheirValueBack) {
  server_.pointers.push_back({4, "", false});  // the XTest pointer: no node
  AddPointer(9, 3, OtherMouse, 0.7f);
  AddPointer(11, 5, Mouse, 0.25f);
  std::unique_ptr<PointerSpeedControl> speed = Backend();

  EXPECT_EQ(speed->GetMouseSpeed(), NeutralPointerSpeed);  // as the desktop has it
  EXPECT_TRUE(speed->SetMouseSpeed(15));
  EXPECT_FLOAT_EQ(server_.accel[11], 0.625f);
  EXPECT_EQ(speed->GetMouseSpeed(), 15);
  EXPECT_TRUE(speed->SetMouseSpeed(1));
  EXPECT_FLOAT_EQ(server_.accel[11], -1.0f);
  EXPECT_EQ(speed->GetMouseSpeed(), 1);
  EXPECT_TRUE(speed->SetMouseSpeed(NeutralPointerSpeed));  // what closing sets
  EXPECT_FLOAT_EQ(server_.accel[11], 0.25f);

  EXPECT_FLOAT_EQ(server_.accel[9], 0.7f);  // the other mouse keeps its own
  EXPECT_EQ(server_.written, (std::vector<int>{11, 11, 11}));
  EXPECT_EQ(server_.coreWrites, 0);  // libinput ignores it; it would only touch other pointers
  EXPECT_TRUE(log_.empty());
}

TEST_F(X11PointerSpeedTest, EachDeviceOfTheMouseKeepsItsOwnValue) {
  AddPointer(11, 5, Mouse, 0.5f);
  AddPointer(12, 6, Mouse, -0.5f);
  std::unique_ptr<PointerSpeedControl> speed = Backend();
  EXPECT_TRUE(speed->SetMouseSpeed(20));
  EXPECT_FLOAT_EQ(server_.accel[11], 1.0f);
  EXPECT_FLOAT_EQ(server_.accel[12], 1.0f);
  EXPECT_TRUE(speed->SetMouseSpeed(7));
  EXPECT_FLOAT_EQ(server_.accel[11], 0.0f);
  EXPECT_FLOAT_EQ(server_.accel[12], -2.0f / 3);
  EXPECT_TRUE(speed->SetMouseSpeed(NeutralPointerSpeed));
  EXPECT_FLOAT_EQ(server_.accel[11], 0.5f);
  EXPECT_FLOAT_EQ(server_.accel[12], -0.5f);
}

TEST_F(X11PointerSpeedTest, WithoutADeviceOfTheMouseTheCoreControlIsSet) {
  AddPointer(9, 3, OtherMouse, 0.7f);
  std::unique_ptr<PointerSpeedControl> speed = Backend();
  EXPECT_EQ(speed->GetMouseSpeed(), 14);  // the server's 2/1
  EXPECT_TRUE(speed->SetMouseSpeed(5));
  EXPECT_EQ(server_.core.numerator * 32, AccelerationForSpeed(5).numerator * server_.core.denominator);
  EXPECT_EQ(speed->GetMouseSpeed(), 5);
  EXPECT_TRUE(server_.written.empty());
}

TEST_F(X11PointerSpeedTest, TheMousesDevicesOfOtherDriversGetTheCoreControlBeside) {
  AddPointer(11, 5, Mouse, 0.0f);
  AddPointer(12, 6, Mouse, std::nullopt);  // driven by evdev: no libinput property
  std::unique_ptr<PointerSpeedControl> speed = Backend();
  EXPECT_TRUE(speed->SetMouseSpeed(12));
  EXPECT_FLOAT_EQ(server_.accel[11], 0.2f);
  EXPECT_EQ(server_.coreWrites, 1);
  EXPECT_EQ(server_.core.numerator, AccelerationForSpeed(12).numerator);
  EXPECT_EQ(speed->GetMouseSpeed(), 12);  // read from the libinput device
}

TEST_F(X11PointerSpeedTest, ADeviceGoneAfterTheQueryFailsTheSetAndTheRestIsStillSet) {
  AddPointer(11, 5, Mouse, 0.0f);
  AddPointer(12, 6, Mouse, 0.0f);
  server_.gone.insert(11);
  std::unique_ptr<PointerSpeedControl> speed = Backend();
  EXPECT_EQ(speed->GetMouseSpeed(), std::nullopt);  // the first device is the one read
  EXPECT_FALSE(speed->SetMouseSpeed(20));
  EXPECT_FLOAT_EQ(server_.accel[12], 1.0f);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("/dev/input/event5"), std::string::npos) << log_[0];
}

// A run that ended without closing (unplugged, killed): the next start gives each device that still
// holds what that run set its own value back; a device the user changed since keeps the user's.
TEST_F(X11PointerSpeedTest, TheNextStartGivesBackWhatARunLeftChanged) {
  const std::filesystem::path keep = FreshTestFolder("x11_kept") / PointerSpeedKeepFile;
  AddPointer(11, 5, Mouse, 0.25f);
  AddPointer(12, 6, Mouse, -0.5f);
  Backend(keep)->SetMouseSpeed(20);
  ASSERT_FLOAT_EQ(server_.accel[11], 1.0f);
  ASSERT_TRUE(std::filesystem::exists(keep));
  server_.accel[12] = 0.1f;  // the user's own change, after the run

  std::unique_ptr<PointerSpeedControl> next = Backend(keep);
  EXPECT_FLOAT_EQ(server_.accel[11], 0.25f);
  EXPECT_FLOAT_EQ(server_.accel[12], 0.1f);
  EXPECT_FALSE(std::filesystem::exists(keep));
  EXPECT_TRUE(next->SetMouseSpeed(15));
  EXPECT_FLOAT_EQ(server_.accel[11], 0.625f);
  EXPECT_TRUE(next->SetMouseSpeed(NeutralPointerSpeed));
  EXPECT_FLOAT_EQ(server_.accel[11], 0.25f);
  EXPECT_FLOAT_EQ(server_.accel[12], 0.1f);
  EXPECT_FALSE(std::filesystem::exists(keep));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("given back"), std::string::npos) << log_[0];
}

TEST_F(X11PointerSpeedTest, WithoutADisplayNothingIsReadOrSet) {
  AddPointer(11, 5, Mouse, 0.0f);
  server_.connected = false;
  std::unique_ptr<PointerSpeedControl> speed = Backend();
  EXPECT_EQ(speed->GetMouseSpeed(), std::nullopt);
  EXPECT_FALSE(speed->SetMouseSpeed(12));
  EXPECT_FALSE(speed->SetMouseSpeed(0));
  EXPECT_TRUE(server_.written.empty());
  EXPECT_EQ(server_.coreWrites, 0);
}

}  // namespace
}  // namespace korvane
