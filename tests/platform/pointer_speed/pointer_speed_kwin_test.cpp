// KWin's pointer speed against a stand-in KWin on a private session bus: which input devices are
// taken for the mouse's, what their pointerAcceleration becomes, and that closing the program
// (CloseDeviceSession, which sets 10) gives each device the value it had.
#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "device/profile_download.h"
#include "platform/log.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "support/private_bus.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

constexpr HidAttributes Mouse{0x1209, 0x0001};

// One input device as KWin shows it. The fields are read and written under FakeMutex: the
// stand-in serves on its own thread.
struct FakeDevice {
  // Both an entry of devicesSysNames and the last part of the object path, so event5 is served at
  // /org/kde/KWin/InputDevice/event5. It must be valid inside a D-Bus path.
  std::string sysName;
  int supportsPointerAcceleration = 1;  // sd-bus booleans are ints
  std::uint32_t vendor = 0;
  std::uint32_t product = 0;
  double pointerAcceleration = 0;
  // Counts calls of the setter, so even a write of the value already there shows up.
  int writes = 0;
};

// Taken by the property callbacks on the serving thread and by FakeKWin::Device on the test's
// thread.
std::mutex FakeMutex;

// One getter for all four properties of a device, told apart by the name sd-bus passes.
// pointerAcceleration is the fall-through, so a property added to DeviceTable needs its own branch
// here or it is answered as a double.
int GetDeviceProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* data,
                      sd_bus_error*) {
  std::lock_guard lock(FakeMutex);
  const auto* device = static_cast<const FakeDevice*>(data);
  const std::string name = property;
  if (name == "supportsPointerAcceleration")
    return sd_bus_message_append(reply, "b", device->supportsPointerAcceleration);
  if (name == "vendor") return sd_bus_message_append(reply, "u", device->vendor);
  if (name == "product") return sd_bus_message_append(reply, "u", device->product);
  return sd_bus_message_append(reply, "d", device->pointerAcceleration);
}

int SetAcceleration(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* data, sd_bus_error*) {
  double accel = 0;
  // A negative result makes sd-bus answer the write with an error, and the device keeps its value
  // and its count.
  if (int r = sd_bus_message_read(value, "d", &accel); r < 0) return r;
  std::lock_guard lock(FakeMutex);
  auto* device = static_cast<FakeDevice*>(data);
  device->pointerAcceleration = accel;
  ++device->writes;
  return 1;
}

// Offset 0 in a row hands the callbacks the pointer given at registration unchanged, here the
// FakeDevice. The type letters must agree with what the getter appends and the setter reads. The
// unprivileged flag lets an ordinary client on the bus write the property.
const sd_bus_vtable DeviceTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("supportsPointerAcceleration", "b", GetDeviceProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("vendor", "u", GetDeviceProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("product", "u", GetDeviceProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_WRITABLE_PROPERTY("pointerAcceleration", "d", GetDeviceProperty, SetAcceleration, 0,
                             SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Here data is the whole device vector, not one device. The array is opened and closed by hand, so
// an empty list still gives a valid empty array.
int GetSysNames(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  std::lock_guard lock(FakeMutex);
  const auto* devices = static_cast<const std::vector<FakeDevice>*>(data);
  if (int r = sd_bus_message_open_container(reply, 'a', "s"); r < 0) return r;
  for (const FakeDevice& device : *devices)
    if (int r = sd_bus_message_append(reply, "s", device.sysName.c_str()); r < 0) return r;
  return sd_bus_message_close_container(reply);
}

const sd_bus_vtable ManagerTable[] = {SD_BUS_VTABLE_START(0),
                                      SD_BUS_PROPERTY("devicesSysNames", "as", GetSysNames, 0, 0), SD_BUS_VTABLE_END};

// The stand-in KWin: the manager and one object a device, served on a thread until it goes.
class FakeKWin {
 public:
  // Objects are registered before the name is requested, so a client that sees org.kde.KWin on the
  // bus finds them in place. Any step that fails returns early with serving_ still false, which is
  // why the tests assert Serving() first.
  FakeKWin(const std::string& address, std::vector<FakeDevice> devices) : devices_(std::move(devices)) {
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0)
      return;
    bool served = sd_bus_add_object_vtable(bus_, nullptr, "/org/kde/KWin/InputDevice",
                                           "org.kde.KWin.InputDeviceManager", ManagerTable, &devices_) >= 0;
    for (FakeDevice& device : devices_)
      served =
          served && sd_bus_add_object_vtable(bus_, nullptr, ("/org/kde/KWin/InputDevice/" + device.sysName).c_str(),
                                             "org.kde.KWin.InputDevice", DeviceTable, &device) >= 0;
    if (!served || sd_bus_request_name(bus_, "org.kde.KWin", 0) < 0) return;
    serving_ = true;
    // From here until the join only this thread uses bus_, since an sd-bus connection must not be
    // used from two threads at once.
    thread_ = std::thread([this] {
      while (!stop_) {
        // A positive result means something was handled and more may be queued, so the loop goes
        // round again without waiting.
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        // The timeout is in microseconds: an idle loop looks at stop_ about every 20 ms, which
        // bounds how long the destructor waits.
        sd_bus_wait(bus_, 20'000);  // wakes now and then to see stop_
      }
    });
  }
  // The thread is joined before the connection is closed under it. When the constructor gave up
  // early there is no thread to join.
  ~FakeKWin() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }

  bool Serving() const { return serving_; }
  // Gives a copy made under the lock, so a test compares a settled state while the thread goes on
  // serving.
  FakeDevice Device(std::size_t index) const {
    std::lock_guard lock(FakeMutex);
    return devices_[index];
  }

 private:
  sd_bus* bus_ = nullptr;
  // Must not grow or shrink after the constructor: sd-bus holds the address of the vector and of
  // each element as callback data.
  std::vector<FakeDevice> devices_;
  // Set before the thread starts and not touched by it, so it needs no lock; stop_ is shared with
  // the running thread and is atomic.
  bool serving_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Makes a device that supports acceleration and has no writes yet, from the defaults of
// FakeDevice; a test that needs something else changes the result.
FakeDevice Pointer(const char* sysName, HidAttributes identity, double accel) {
  FakeDevice device;
  device.sysName = sysName;
  device.vendor = identity.VendorID;
  device.product = identity.ProductID;
  device.pointerAcceleration = accel;
  return device;
}

class KWinPointerSpeedTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    if (bus_.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
    // The old address is copied at once, because the pointer from getenv may not outlive the
    // setenv below. An empty optional means that the variable was not set, and TearDown then
    // removes it.
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (previous) previousAddress_ = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    SetLogSink([this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink holds this, so it is taken out before the fixture and its log_ are destroyed.
    SetLogSink({});
    if (previousAddress_) setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  PrivateBus bus_{"kwin-speed"};
  std::optional<std::string> previousAddress_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

TEST_F(KWinPointerSpeedTest, SetsTheMousesPointersAndClosingGivesEachItsValueBack) {
  FakeDevice keyboard = Pointer("event6", Mouse, 0);  // the mouse's key interface
  keyboard.supportsPointerAcceleration = 0;
  // Device(index) below follows this order: 0 is another mouse, 1 and 3 are the mouse's pointers
  // with their own values 0.2 and -0.5, and 2 is its interface without acceleration.
  FakeKWin kwin(bus_.Address(), {Pointer("event3", {0x046D, 0xC077}, 0.7), Pointer("event5", Mouse, 0.2), keyboard,
                                 Pointer("event8", Mouse, -0.5)});
  ASSERT_TRUE(kwin.Serving());
  std::unique_ptr<PointerSpeedControl> speed = MakeKWinPointerSpeed({Mouse});
  ASSERT_NE(speed, nullptr);

  EXPECT_EQ(speed->GetMouseSpeed(), NeutralPointerSpeed);
  EXPECT_TRUE(speed->SetMouseSpeed(MaxPointerSpeed));
  EXPECT_DOUBLE_EQ(kwin.Device(1).pointerAcceleration, 1.0);
  EXPECT_DOUBLE_EQ(kwin.Device(3).pointerAcceleration, 1.0);
  EXPECT_TRUE(speed->SetMouseSpeed(5));
  // Speed 5 lies 5 of the 9 steps below 10. From 0.2 down to -1 is 1.2, which gives about -0.467;
  // from -0.5 it is 0.5, which gives about -0.778. Both start from the device's own value, not
  // from the 1.0 set just before.
  EXPECT_NEAR(kwin.Device(1).pointerAcceleration, 0.2 - 1.2 * 5 / 9, 1e-9);
  EXPECT_NEAR(kwin.Device(3).pointerAcceleration, -0.5 - 0.5 * 5 / 9, 1e-9);
  EXPECT_EQ(speed->GetMouseSpeed(), 5);

  // Closing the program: the close step sets 10 when the speed can be read.
  driver_.SystemPointerSpeed = speed.get();
  driver_.CloseDeviceSession();
  EXPECT_DOUBLE_EQ(kwin.Device(1).pointerAcceleration, 0.2);
  EXPECT_DOUBLE_EQ(kwin.Device(3).pointerAcceleration, -0.5);

  EXPECT_EQ(kwin.Device(0).writes, 0);  // another mouse
  EXPECT_EQ(kwin.Device(2).writes, 0);  // no acceleration to set
  // One write for each of the speeds 20, 5 and 10; reading the speed wrote nothing.
  EXPECT_EQ(kwin.Device(1).writes, 3);
  EXPECT_TRUE(Log().empty());
}

// A run that ended without closing: the next start gives each of the mouse's devices its own value
// back, found by its sysName.
TEST_F(KWinPointerSpeedTest, TheNextStartGivesBackWhatARunLeftChanged) {
  const std::filesystem::path keep = FreshTestFolder("kwin_kept") / PointerSpeedKeepFile;
  FakeKWin kwin(bus_.Address(), {Pointer("event5", Mouse, 0.2), Pointer("event8", Mouse, -0.5)});
  ASSERT_TRUE(kwin.Serving());
  // The control is a temporary and dies at the end of this statement without a set to 10. Its
  // destructor gives nothing back, so the devices stay at 1.0 and the kept file remains for the
  // next start.
  EXPECT_TRUE(MakeKWinPointerSpeed({Mouse}, keep)->SetMouseSpeed(MaxPointerSpeed));
  ASSERT_DOUBLE_EQ(kwin.Device(0).pointerAcceleration, 1.0);

  // The values are given back while the control is being made, before any speed is read or set
  // through it.
  std::unique_ptr<PointerSpeedControl> next = MakeKWinPointerSpeed({Mouse}, keep);
  EXPECT_DOUBLE_EQ(kwin.Device(0).pointerAcceleration, 0.2);
  EXPECT_DOUBLE_EQ(kwin.Device(1).pointerAcceleration, -0.5);
  EXPECT_FALSE(std::filesystem::exists(keep));
  EXPECT_EQ(next->GetMouseSpeed(), NeutralPointerSpeed);
}

TEST_F(KWinPointerSpeedTest, WithoutADeviceOfTheMouseNothingIsAppliedAndTheLogSaysSoOnce) {
  FakeKWin kwin(bus_.Address(), {Pointer("event3", {0x046D, 0xC077}, 0.7)});
  ASSERT_TRUE(kwin.Serving());
  std::unique_ptr<PointerSpeedControl> speed = MakeKWinPointerSpeed({Mouse});
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetMouseSpeed(), std::nullopt);
  EXPECT_FALSE(speed->SetMouseSpeed(15));
  EXPECT_EQ(kwin.Device(0).writes, 0);
  const std::vector<std::string> log = Log();
  // The read and the set both failed for want of a device, yet they share one line.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("not applied"), std::string::npos) << log[0];
}

TEST_F(KWinPointerSpeedTest, WithoutKWinOnTheBusReadsFailAndTheFailureNamesTheManager) {
  // No FakeKWin runs here, so nobody owns org.kde.KWin on the bus. Making the control still
  // succeeds; only its calls fail.
  std::unique_ptr<PointerSpeedControl> speed = MakeKWinPointerSpeed({Mouse});
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetMouseSpeed(), std::nullopt);
  EXPECT_FALSE(speed->SetMouseSpeed(15));
  const std::vector<std::string> log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("/org/kde/KWin/InputDevice"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace korvane
