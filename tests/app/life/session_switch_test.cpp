// A switch to another user's session, against a stand-in logind on a private system bus (logind
// itself needs systemd as init): while our session is inactive the mouse's handles and the
// virtual input are closed and no press is played; the return to the session takes them again.
#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/life/start_up.h"
#include "device/device_discovery.h"
#include "device/driver.h"
#include "platform/input/gated_injector.h"
#include "app/start_up_fixture.h"
#include "support/private_bus.h"

namespace korvane {
namespace {

constexpr char SessionPath[] = "/org/freedesktop/login1/session/_31";

// What the stand-in serves; read and written under StandInMutex.
struct Seat {
  int active = 1;  // sd-bus booleans are ints
  bool announce = false;
};
std::mutex StandInMutex;

int GetSessionByPid(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "o", SessionPath); }

int GetActive(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data, sd_bus_error*) {
  std::lock_guard lock(StandInMutex);
  return sd_bus_message_append(reply, "b", static_cast<Seat*>(data)->active);
}

const sd_bus_vtable ManagerTable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetSessionByPID", "u", "o", GetSessionByPid, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable SessionTable[] = {SD_BUS_VTABLE_START(0),
                                      SD_BUS_PROPERTY("Active", "b", GetActive, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
                                      SD_BUS_VTABLE_END};

// logind's manager and one session of ours, served on a thread; SetActive announces the change
// as logind does (PropertiesChanged with the value).
class FakeLogind {
 public:
  explicit FakeLogind(const std::string& address) {
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0 ||
        sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                 ManagerTable, &seat_) < 0 ||
        sd_bus_add_object_vtable(bus_, nullptr, SessionPath, "org.freedesktop.login1.Session", SessionTable, &seat_) <
            0 ||
        sd_bus_request_name(bus_, "org.freedesktop.login1", 0) < 0)
      return;
    serving_ = true;
    thread_ = std::thread([this] {
      while (!stop_) {
        bool announce = false;
        {
          std::lock_guard lock(StandInMutex);
          announce = std::exchange(seat_.announce, false);
        }
        if (announce)
          sd_bus_emit_properties_changed(bus_, SessionPath, "org.freedesktop.login1.Session", "Active", nullptr);
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 10'000);  // wakes now and then to see stop_ and announce
      }
    });
  }
  ~FakeLogind() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }

  bool Serving() const { return serving_; }
  void SetActive(bool active) {
    std::lock_guard lock(StandInMutex);
    seat_.active = active;
    seat_.announce = true;
  }

 private:
  sd_bus* bus_ = nullptr;
  Seat seat_;
  bool serving_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(StartUpTest, AnInactiveSessionHoldsNeitherTheMouseNorTheVirtualInput) {
  PrivateBus bus("logind");
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
  // Before Qt's first look at the system bus (each test runs in a process of its own).
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
  FakeLogind logind(bus.Address());
  ASSERT_TRUE(logind.Serving());
  GatedInjector gate(std::make_unique<TimelineInjector>(timeline_, KeyLine),
                     [this] { return std::make_unique<TimelineInjector>(timeline_, KeyLine); });
  services_.injector = &gate;
  services_.gate = &gate;

  InitMainWindow(*window_, services_);
  std::weak_ptr<HidHandle> read = driver_.DeviceLink.ReadHandle.load();
  std::weak_ptr<HidHandle> write = driver_.DeviceLink.WriteHandle.load();
  ASSERT_FALSE(read.expired());
  timeline_.Clear();

  logind.SetActive(false);
  ASSERT_TRUE(Eventually([&] { return !gate.IsOpen(); }));
  EXPECT_TRUE(Eventually([&] { return read.expired() && write.expired(); })) << "a node of the mouse stays open";
  EXPECT_TRUE(Events().empty());  // nothing sent to the mouse, nothing injected

  logind.SetActive(true);
  ASSERT_TRUE(Eventually([&] { return gate.IsOpen() && driver_.DeviceLink.ReadHandle.load() != nullptr; }));
  EXPECT_TRUE(driver_.MouseOpened());
  // Taken again as after a resume: searched, then the profile downloaded.
  ASSERT_TRUE(Eventually([&] { return !Events().empty() && Events().back() == "speed 10"; }));
  EXPECT_EQ(Events().front(), "search");
}

}  // namespace
}  // namespace korvane
