// The uinput backend of the input injector: a virtual keyboard and mouse of the kernel, which
// every desktop (X11 and Wayland alike) takes for real hardware. A key is a key position, so a
// letter follows the user's keyboard layout as a physical key would.
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_injector.h"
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

class UinputInjector final : public InputInjector {
 public:
  UinputInjector(int fd, libevdev* description, libevdev_uinput* device)
      : fd_(fd), description_(description), device_(device) {
    const char* node = libevdev_uinput_get_devnode(device_);
    node_ = node ? node : UinputPath;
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
    const std::uint16_t code = VirtualKeyToEvdev(vk);
    if (code == 0) return;
    std::lock_guard lock(mutex_);
    Send(code, (flags & KeyEventKeyUp) == 0);
  }

  void MouseEvent(std::uint32_t flags) override {
    std::lock_guard lock(mutex_);
    for (const ButtonFlag& b : ButtonFlags)
      if (flags & b.flag) Send(b.button, b.press);
  }

 private:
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
    int rc = libevdev_uinput_write_event(device_, EV_KEY, code, press ? 1 : 0);
    if (rc == 0) rc = libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0);
    // Once is enough: a failing device fails every event of a macro.
    if (rc < 0 && !failureLogged_) {
      failureLogged_ = true;
      LogFailure(Fault::System, "cannot inject input into", node_, -rc);
    }
  }

  std::mutex mutex_;
  int fd_;
  libevdev* description_;
  libevdev_uinput* device_;
  std::string node_;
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
  libevdev_uinput* device = nullptr;
  if (int rc = libevdev_uinput_create_from_device(description, fd, &device); rc < 0) {
    LogFailure(Fault::System, "cannot create a virtual input device through", path, -rc);
    libevdev_free(description);
    close(fd);
    return nullptr;
  }
  return std::make_unique<UinputInjector>(fd, description, device);
}

}  // namespace korvane
