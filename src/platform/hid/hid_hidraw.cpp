// The hidraw backend of hid.h.
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/hid/hid.h"
#include "platform/hid/hid_descriptor.h"
#include "platform/log.h"
#include "platform/wake_event.h"

namespace korvane {
namespace {

struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Whose fault a failed call on a node is, by its errno.
Fault FaultOf(int error) {
  switch (error) {
    case EACCES: case EPERM: case EMFILE: case ENFILE: case ENOMEM: return Fault::System;
    case EINVAL: case EFAULT: case EBADF: case ENOTTY: return Fault::Ours;
    default: return Fault::Device;
  }
}

// One line for each new cause: the monitor retries a failed read every 2 ms and the executor
// sends on every DPI press, and a broken node must not flood the log.
class FailureOnce {
 public:
  void Log(std::string_view what, const std::string& path, int error) {
    if (last_.exchange(error) != error) LogFailure(FaultOf(error), what, path, error);
  }

 private:
  std::atomic<int> last_{0};
};

class HidrawHandle : public HidHandle {
 public:
  HidrawHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~HidrawHandle() override { close(fd_); }

  bool SetFeature(std::span<const std::uint8_t> report) override {
    if (report.empty()) return false;
    // The kernel reads the report from the buffer; it does not change it.
    auto* data = const_cast<std::uint8_t*>(report.data());
    if (ioctl(fd_, HIDIOCSFEATURE(report.size()), data) >= 0) return true;
    sendFailure_.Log("cannot send a feature report to", path_, errno);
    return false;
  }

  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    if (buffer.empty()) return std::nullopt;
    for (;;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_.Descriptor(), POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        readFailure_.Log("cannot wait for an input report from", path_, errno);
        return std::nullopt;
      }
      if (fds[1].revents != 0) return std::nullopt;
      // POLLHUP and POLLERR: the node's device went away, which its removal reports.
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return std::nullopt;
      const ssize_t n = read(fd_, buffer.data(), buffer.size());
      if (n > 0) return static_cast<std::size_t>(n);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // hidraw fails a read with EIO (or ENODEV) once the device is gone.
      if (n < 0 && errno != EIO && errno != ENODEV) readFailure_.Log("cannot read an input report from", path_, errno);
      return std::nullopt;
    }
  }

  void Wake() override { wake_.Signal(); }

 private:
  int fd_;
  std::string path_;
  WakeEvent wake_;
  FailureOnce sendFailure_;
  FailureOnce readFailure_;
};

// "0003:00001209:00000001" (bus:vendor:product, hex) from the parent HID device.
std::optional<HidAttributes> AttributesOf(udev_device* hid) {
  const char* id = udev_device_get_property_value(hid, "HID_ID");
  unsigned bus = 0, vendor = 0, product = 0;
  if (!id || std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) != 3) return std::nullopt;
  return HidAttributes{static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

std::optional<std::vector<std::uint8_t>> ReportDescriptorOf(udev_device* hid) {
  const char* syspath = udev_device_get_syspath(hid);
  if (!syspath) return std::nullopt;
  std::ifstream in(std::string(syspath) + "/report_descriptor", std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number of a node "hidrawN", for a stable order.
long NodeNumber(const char* sysname) {
  const char* digits = sysname;
  while (*digits && (*digits < '0' || *digits > '9')) ++digits;
  return *digits ? std::strtol(digits, nullptr, 10) : -1;
}

class HidrawBus : public HidBus {
 public:
  HidrawBus() : udev_(udev_new()) {}

  std::vector<std::optional<HidInterface>> Interfaces() override {
    std::vector<std::optional<HidInterface>> result;
    if (!udev_) return result;
    UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(udev_.get()));
    if (!enumerate) return result;
    udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw");
    udev_enumerate_scan_devices(enumerate.get());

    std::vector<std::pair<long, std::string>> nodes;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
      const char* syspath = udev_list_entry_get_name(entry);
      UdevPtr<udev_device> node(udev_device_new_from_syspath(udev_.get(), syspath));
      if (!node) continue;
      nodes.emplace_back(NodeNumber(udev_device_get_sysname(node.get())), syspath);
    }
    std::sort(nodes.begin(), nodes.end());

    for (const auto& [number, syspath] : nodes) {
      UdevPtr<udev_device> node(udev_device_new_from_syspath(udev_.get(), syspath.c_str()));
      const char* devnode = node ? udev_device_get_devnode(node.get()) : nullptr;
      // The parent belongs to the node and is released with it.
      udev_device* hid = node ? udev_device_get_parent_with_subsystem_devtype(node.get(), "hid", nullptr) : nullptr;
      std::optional<HidAttributes> attributes = hid ? AttributesOf(hid) : std::nullopt;
      std::optional<std::vector<std::uint8_t>> descriptor = hid ? ReportDescriptorOf(hid) : std::nullopt;
      std::optional<std::vector<HidCollection>> collections =
          descriptor ? ParseReportDescriptor(*descriptor) : std::nullopt;
      if (!devnode || !attributes || !collections || collections->empty()) {
        result.emplace_back();  // a node we cannot describe still takes its index
        continue;
      }
      for (const HidCollection& c : *collections)
        result.push_back(HidInterface{devnode, *attributes, c.caps, c.inputReportIds});
    }
    return result;
  }

  std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) override {
    const int fd = open(path.c_str(), (access == HidAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      LogFailure(FaultOf(error), access == HidAccess::Read ? "cannot open for reading" : "cannot open for writing",
                 path, error);
      return nullptr;
    }
    return std::make_shared<HidrawHandle>(fd, path);
  }

  void RegisterForChanges() override {
    if (monitor_ || !udev_) return;
    // udevd passes on events once it has set a node up; where no udevd runs (a container, a
    // minimal system) nothing would ever arrive, so the kernel's own events are taken instead.
    const bool udevRuns = access("/run/udev/control", F_OK) == 0;
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), udevRuns ? "udev" : "kernel"));
    if (!monitor_) return;
    udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr);
    if (udev_monitor_enable_receiving(monitor_.get()) < 0) monitor_.reset();
  }

  int ChangeDescriptor() override { return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1; }

  std::vector<HidChange> TakeChanges() override {
    std::vector<HidChange> changes;
    if (!monitor_) return changes;
    // The monitor's socket does not block: this returns once nothing more waits.
    while (UdevPtr<udev_device> device{udev_monitor_receive_device(monitor_.get())}) {
      const char* action = udev_device_get_action(device.get());
      const char* devnode = udev_device_get_devnode(device.get());
      if (!action || !devnode) continue;
      const std::string_view what(action);
      if (what == "add") changes.push_back({HidChangeKind::Arrival, devnode});
      else if (what == "remove") changes.push_back({HidChangeKind::RemoveComplete, devnode});
    }
    return changes;
  }

 private:
  UdevPtr<udev> udev_;
  UdevPtr<udev_monitor> monitor_;
};

}  // namespace

std::unique_ptr<HidBus> MakeHidrawBus() { return std::make_unique<HidrawBus>(); }

}  // namespace korvane
