// The uinput backend of the input injector: a virtual keyboard and mouse of the kernel, which
// every desktop (X11 and Wayland alike) takes for real hardware. A key is a key position, so a
// letter follows the user's keyboard layout as a physical key would.
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/input/input_injector.h"
#include "platform/log.h"
#include "platform/virtual_keys.h"

namespace korvane {
namespace {

// mouse_event's flag bits in the order Windows acts on them, with the Linux button and direction.
struct ButtonFlag {
  std::uint32_t flag;
  std::uint16_t button;
  bool press;
};
constexpr ButtonFlag ButtonFlags[] = {
    {MouseLeftDown, BTN_LEFT, true},     {MouseLeftUp, BTN_LEFT, false},
    {MouseRightDown, BTN_RIGHT, true},   {MouseRightUp, BTN_RIGHT, false},
    {MouseMiddleDown, BTN_MIDDLE, true}, {MouseMiddleUp, BTN_MIDDLE, false},
};

// Between the last releases and the removal of the device.
constexpr std::chrono::milliseconds ReleaseReadTime{100};

// How long a new device may take udev before the first event goes out anyway (udev takes tens of
// milliseconds on a desktop; seconds only on a machine that is very busy or emulated).
constexpr std::chrono::milliseconds UdevSetUpTime{10000};
// udev's word reaches the readers as it reaches us; then they open the node (a few milliseconds
// on a desktop: the compositor asks its seat manager for the node and sets the keyboard up).
constexpr std::chrono::milliseconds ReaderOpenTime{100};

struct UdevUnref {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

// Desktops (libinput, the compositors, the X server's input driver) open a new input device only
// once udev has processed it, and what it reported before is lost to them: a macro played at once
// would lose its first keys. The monitor is made before the device, so that udev's word on it
// cannot pass unseen. Where no udevd runs (a container, a minimal system) readers open nodes
// themselves and there is nothing to wait for: no monitor.
class UdevSetUpWait {
 public:
  UdevSetUpWait() {
    if (access("/run/udev/control", F_OK) != 0) return;
    udev_.reset(udev_new());
    if (udev_) monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "input", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_.get()) < 0) {
      LogFailure(Fault::System, "cannot follow udev's processing of the virtual input device from", "udev", errno);
      monitor_.reset();
    }
  }

  // Waits until udev has processed the event node (/dev/input/eventN) of the new device and the
  // readers have had ReaderOpenTime to open it; a log line when udev does not within
  // UdevSetUpTime. Once: later calls return at once.
  void Wait(const std::string& node) {
    if (!monitor_) return;
    UntilInitialized(node);
    monitor_.reset();
    std::this_thread::sleep_for(ReaderOpenTime);
  }

 private:
  void UntilInitialized(const std::string& node) {
    const auto end = std::chrono::steady_clock::now() + UdevSetUpTime;
    while (!Initialized(node)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{udev_monitor_get_fd(monitor_.get()), POLLIN, 0};
      const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        LogFailure(Fault::System, "udev has not set up in time (the first events may be lost to the desktop)", node,
                   ready < 0 ? errno : ETIMEDOUT);
        return;
      }
      UdevPtr<udev_device> d(udev_monitor_receive_device(monitor_.get()));
      const char* action = d ? udev_device_get_action(d.get()) : nullptr;
      const char* dn = d ? udev_device_get_devnode(d.get()) : nullptr;
      if (action && dn && node == dn && std::string_view(action) != "remove") return;
    }
  }

  // udev's database has the node once its rules have run (also when its event was sent before
  // the monitor saw it).
  bool Initialized(const std::string& node) {
    struct stat st {};
    if (stat(node.c_str(), &st) != 0) return false;
    UdevPtr<udev_device> d(udev_device_new_from_devnum(udev_.get(), 'c', st.st_rdev));
    return d && udev_device_get_is_initialized(d.get()) > 0;
  }

  UdevPtr<udev> udev_;
  UdevPtr<udev_monitor> monitor_;
};

class UinputInjector final : public InputInjector {
 public:
  UinputInjector(int fd, libevdev* description, libevdev_uinput* device, std::unique_ptr<UdevSetUpWait> udevSetUp)
      : fd_(fd), description_(description), device_(device), udevSetUp_(std::move(udevSetUp)) {
    const char* node = libevdev_uinput_get_devnode(device_);
    node_ = node ? node : UinputPath;
    setUp_ = udevSetUp_ == nullptr;
  }

  // Whatever our own injection still holds goes up, newest first and each in its own report, so
  // no program sees a key stuck down when the device goes. A reader loses what it has not read
  // yet once the device is gone, so the releases get a moment to be read.
  ~UinputInjector() override {
    bool released = false;
    {
      std::lock_guard lock(mutex_);
      released = !held_.empty();
      while (!held_.empty()) Send(held_.back(), false);
    }
    if (released) std::this_thread::sleep_for(ReleaseReadTime);
    libevdev_uinput_destroy(device_);
    close(fd_);
    libevdev_free(description_);
  }
  UinputInjector(const UinputInjector&) = delete;
  UinputInjector& operator=(const UinputInjector&) = delete;

  // The scan code and the extended flag are not needed: Linux has a key code of its own for each
  // extended key.
  void KeyEvent(std::uint8_t vk, std::uint8_t, std::uint32_t flags) override {
    std::uint16_t code = VirtualKeyToEvdev(vk);
    if (code == 0) return;
    const bool press = (flags & KeyEventKeyUp) == 0;
    std::lock_guard lock(mutex_);
    // Alt held and then Print Screen pressed on one keyboard is the kernel's Magic SysRq: the next
    // key pressed would be a SysRq command (B reboots without sync where kernel.sysrq allows it),
    // and a macro is anybody's file. The handler watches KEY_SYSRQ only; KEY_PRINT gives X and
    // Wayland desktops the same Print keysym, so Alt+Print Screen still reaches their screenshot
    // shortcut. The release lets go of whichever of the two the press sent.
    if (code == KEY_SYSRQ && press && (Holds(KEY_LEFTALT) || Holds(KEY_RIGHTALT))) code = KEY_PRINT;
    if (code == KEY_SYSRQ && !press && !Holds(KEY_SYSRQ) && Holds(KEY_PRINT)) code = KEY_PRINT;
    Send(code, press);
  }

  void MouseEvent(std::uint32_t flags) override {
    std::lock_guard lock(mutex_);
    for (const ButtonFlag& b : ButtonFlags)
      if (flags & b.flag) Send(b.button, b.press);
  }

  // A write to uinput does not wait; only the first event waits for the desktop to have the device.
  bool InjectsWithoutWaiting() const override { return setUp_; }

 private:
  bool Holds(std::uint16_t code) const { return std::find(held_.begin(), held_.end(), code) != held_.end(); }

  // One transition and its SYN_REPORT, so that readers take it as one report of its own. The
  // kernel passes a key on only when it changes, so a press of a key our device holds already
  // (the mute function presses without releasing) lets it go first: each press is seen.
  void Send(std::uint16_t code, bool press) {
    const auto at = std::find(held_.begin(), held_.end(), code);
    const bool held = at != held_.end();
    if (held) held_.erase(at);
    if (press && held) Write(code, false);
    if (press) held_.push_back(code);
    Write(code, press);
  }

  void Write(std::uint16_t code, bool press) {
    // The first event waits for the desktop to have the device; creating it (the program's
    // start-up) does not.
    if (udevSetUp_) {
      udevSetUp_->Wait(node_);
      udevSetUp_.reset();
      setUp_ = true;
    }
    // The transition and its report in one write(): one system call on the press's path instead of
    // two. The kernel stamps the events itself.
    input_event events[2]{};
    events[0].type = EV_KEY;
    events[0].code = code;
    events[0].value = press ? 1 : 0;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    ssize_t written = 0;
    do written = write(fd_, events, sizeof events);
    while (written < 0 && errno == EINTR);
    // Once is enough: a failing device fails every event of a macro. uinput takes whole events, so
    // a short write is the device refusing the rest.
    if (written != static_cast<ssize_t>(sizeof events) && !failureLogged_) {
      failureLogged_ = true;
      LogFailure(Fault::System, "cannot inject input into", node_, written < 0 ? errno : EIO);
    }
  }

  std::mutex mutex_;
  int fd_;
  libevdev* description_;
  libevdev_uinput* device_;
  std::string node_;
  std::unique_ptr<UdevSetUpWait> udevSetUp_;  // until the first event
  std::atomic<bool> setUp_{false};            // the desktop has the device: no event waits
  std::vector<std::uint16_t> held_;  // pressed by us and not yet released, oldest first
  bool failureLogged_ = false;
};

}  // namespace

int UinputOpenError(const char* path) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

std::unique_ptr<InputInjector> OpenUinputInjector(const char* path) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    LogFailure(Fault::System, "cannot open", path, errno);
    return nullptr;
  }
  libevdev* description = libevdev_new();
  libevdev_set_name(description, UinputDeviceName);
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_set_id_vendor(description, UinputVendorId);
  libevdev_set_id_product(description, UinputProductId);
  libevdev_set_id_version(description, UinputVersion);
  libevdev_enable_event_type(description, EV_KEY);
  for (int vk = 0; vk < 256; ++vk)
    if (std::uint16_t code = VirtualKeyToEvdev(static_cast<std::uint8_t>(vk)))
      libevdev_enable_event_code(description, EV_KEY, code, nullptr);
  for (std::uint16_t button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
    libevdev_enable_event_code(description, EV_KEY, button, nullptr);
  // Never moved: the axes make the desktop take the buttons for a mouse's (a device with buttons
  // and no axes is not a pointer to udev and libinput).
  libevdev_enable_event_type(description, EV_REL);
  libevdev_enable_event_code(description, EV_REL, REL_X, nullptr);
  libevdev_enable_event_code(description, EV_REL, REL_Y, nullptr);
  auto udevSetUp = std::make_unique<UdevSetUpWait>();
  libevdev_uinput* device = nullptr;
  if (int rc = libevdev_uinput_create_from_device(description, fd, &device); rc < 0) {
    LogFailure(Fault::System, "cannot create a virtual input device through", path, -rc);
    libevdev_free(description);
    close(fd);
    return nullptr;
  }
  return std::make_unique<UinputInjector>(fd, description, device, std::move(udevSetUp));
}

}  // namespace korvane
