/*
 * Puts the firmware model behind one or two uhid devices and carries traffic both ways. One thread
 * polls the device descriptors and passes the kernel's feature reports to the firmware model,
 * while presses, releases and pointer reports are written from the calling thread or from the
 * stream's own thread. A single mutex guards the firmware model, the device list and the stream's
 * flag and counter. Sending works only between a successful Plug and the next Unplug, which ends
 * both threads before it closes the descriptors.
 */
#include "uhid_mouse.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/wake_event.h"

namespace korvane {
namespace {

constexpr std::uint16_t UsbBus = 3;

// Succeeds only when the whole struct was written in one call. A signal that interrupts the write
// causes a retry; any other error or a short write gives false.
bool WriteEvent(int fd, const uhid_event& event) {
  for (;;) {
    const ssize_t n = write(fd, &event, sizeof event);
    if (n == static_cast<ssize_t>(sizeof event)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

struct UhidMouse::State {
  UhidMouseOptions options;
  // Guards firmware, devices, streaming and pointerReports; mutable so that the const getters can
  // lock it.
  mutable std::mutex mutex;
  mutable std::condition_variable taken;
  MouseFirmware firmware;
  std::vector<int> devices;  // uhid descriptors; the last one holds the input collection
  WakeEvent stop;
  std::thread loop;

  std::thread stream;
  bool streaming = false;  // guarded by mutex; false asks the stream to end
  std::condition_variable streamStop;
  // Counts only reports that were written. It keeps its value after the stream ends, until the
  // next start resets it.
  std::size_t pointerReports = 0;

  // The stream's thread: one pointer report a period, each period counted from the start so that
  // a late wake-up does not slow the rate down.
  void Stream(std::chrono::nanoseconds period) {
    auto next = std::chrono::steady_clock::now();
    std::int8_t dx = 1;
    std::unique_lock lock(mutex);
    while (streaming) {
      if (Send(MouseFirmware::PointerReport(dx, 0))) ++pointerReports;
      dx = static_cast<std::int8_t>(-dx);
      next += period;
      // Waiting releases the mutex, so presses and feature reports get through between pointer
      // reports. If next has already passed, the wait ends at once and the stream catches up.
      streamStop.wait_until(lock, next, [&] { return !streaming; });
    }
  }

  bool Create(const Report& descriptor, const std::string& name) {
    const int fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // Zeroed so that the fields not set below reach the kernel as zero.
    uhid_event event{};
    event.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(event.u.create2.name), sizeof event.u.create2.name, "%s", name.c_str());
    std::memcpy(event.u.create2.rd_data, descriptor.data(), descriptor.size());
    event.u.create2.rd_size = static_cast<std::uint16_t>(descriptor.size());
    event.u.create2.bus = UsbBus;
    event.u.create2.vendor = options.vendor;
    event.u.create2.product = options.product;
    if (!WriteEvent(fd, event)) {
      close(fd);
      return false;
    }
    devices.push_back(fd);
    return true;
  }

  // Answers the kernel's requests until Stop.
  void Loop(std::vector<int> fds) {
    std::vector<pollfd> polls;
    for (int fd : fds) polls.push_back({fd, POLLIN, 0});
    // The stop descriptor goes last: with two devices, polls holds three entries and the loop
    // below answers only indexes 0 and 1.
    polls.push_back({stop.Descriptor(), POLLIN, 0});
    for (;;) {
      if (poll(polls.data(), polls.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (polls.back().revents) return;
      for (std::size_t i = 0; i + 1 < polls.size(); ++i)
        if (polls[i].revents & POLLIN) Answer(polls[i].fd);
    }
  }

  void Answer(int fd) {
    uhid_event event{};
    if (read(fd, &event, sizeof event) <= 0) return;
    uhid_event reply{};
    if (event.type == UHID_SET_REPORT) {
      const auto& request = event.u.set_report;
      bool ok = false;
      {
        std::lock_guard lock(mutex);
        // A report of another type is refused before TakeFeature is called. The size is capped at
        // the data array's length, so the span cannot run past it.
        ok = request.rtype == UHID_FEATURE_REPORT &&
             firmware.TakeFeature(std::span(request.data, std::min<std::size_t>(request.size, UHID_DATA_MAX)));
      }
      // Wakes waiters after refused reports too; their predicate decides whether enough were
      // taken.
      taken.notify_all();
      reply.type = UHID_SET_REPORT_REPLY;
      reply.u.set_report_reply.id = request.id;
      // EIO makes the kernel's set-report request fail, so the sender sees the refusal.
      reply.u.set_report_reply.err = ok ? 0 : EIO;
      WriteEvent(fd, reply);
    } else if (event.type == UHID_GET_REPORT) {
      // The program never reads a report back.
      reply.type = UHID_GET_REPORT_REPLY;
      reply.u.get_report_reply.id = event.u.get_report.id;
      reply.u.get_report_reply.err = EIO;
      WriteEvent(fd, reply);
    }
  }

  // The caller must hold the mutex. An empty optional, meaning the firmware model gave no report,
  // counts as not sent.
  bool Send(const std::optional<Report>& report) {
    if (!report || devices.empty()) return false;
    uhid_event event{};
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<std::uint16_t>(report->size());
    std::memcpy(event.u.input2.data, report->data(), report->size());
    return WriteEvent(devices.back(), event);
  }
};

UhidMouse::UhidMouse(UhidMouseOptions options) : state_(std::make_unique<State>()) { state_->options = options; }

// Both threads hold a reference to the State, so they must be joined before it is freed.
UhidMouse::~UhidMouse() { Unplug(); }

bool UhidMouse::Plug() {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (!s.devices.empty()) return true;
  // The settings device is created first and the reports device second, which makes devices.back()
  // the one Send needs. If the second fails, the first is closed below.
  const bool ok = s.options.shape == UhidShape::OneInterface
                      ? s.Create(MouseFirmware::CompositeDescriptor(), "Korvane emulated mouse")
                      : s.Create(MouseFirmware::FeatureCollectionDescriptor(), "Korvane emulated mouse (settings)") &&
                            s.Create(MouseFirmware::InputCollectionDescriptor(), "Korvane emulated mouse (reports)");
  if (!ok) {
    for (int fd : s.devices) close(fd);
    s.devices.clear();
    return false;
  }
  // Loop returns as soon as the stop descriptor is ready, so a signal from an earlier Unplug must
  // be cleared before the new thread starts.
  s.stop.Clear();
  // The thread gets its own copy of the descriptors and can poll them without the mutex.
  s.loop = std::thread([&s, fds = s.devices] { s.Loop(fds); });
  return true;
}

void UhidMouse::Unplug() {
  State& s = *state_;
  // Both threads take the mutex, so they are joined before it is locked below; joining with it
  // held could deadlock. It also keeps Loop from polling closed descriptors.
  StopPointerStream();
  if (s.loop.joinable()) {
    s.stop.Signal();
    s.loop.join();
  }
  std::lock_guard lock(s.mutex);
  for (int fd : s.devices) {
    uhid_event event{};
    event.type = UHID_DESTROY;
    WriteEvent(fd, event);
    close(fd);
  }
  // A repeated Unplug, such as the destructor's after an explicit one, finds no devices and leaves
  // the firmware model alone.
  if (!s.devices.empty()) s.firmware.Replugged();
  s.devices.clear();
}

bool UhidMouse::Press(std::uint8_t hardwareIndex) {
  std::lock_guard lock(state_->mutex);
  return state_->Send(state_->firmware.Press(hardwareIndex));
}

bool UhidMouse::Release(std::uint8_t hardwareIndex) {
  std::lock_guard lock(state_->mutex);
  return state_->Send(state_->firmware.Release(hardwareIndex));
}

bool UhidMouse::PointerButtons(std::uint8_t buttons) {
  std::lock_guard lock(state_->mutex);
  if (state_->options.shape != UhidShape::OneInterface) return false;
  Report report = MouseFirmware::PointerReport(0, 0);
  report[1] = buttons;
  return state_->Send(report);
}

bool UhidMouse::StartPointerStream(int hz) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.options.shape != UhidShape::OneInterface || s.devices.empty() || s.streaming || hz <= 0) return false;
  s.streaming = true;
  s.pointerReports = 0;
  // The new thread waits for the mutex until this call returns. The period is whole nanoseconds,
  // rounded down: 1000 hz gives 1000000, 3 hz gives 333333333.
  s.stream = std::thread([&s, period = std::chrono::nanoseconds(std::chrono::seconds(1)) / hz] { s.Stream(period); });
  return true;
}

std::size_t UhidMouse::StopPointerStream() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.streaming = false;
  }
  s.streamStop.notify_all();
  // Joined without the mutex, which Stream needs to wake, see the cleared flag and end.
  if (s.stream.joinable()) s.stream.join();
  std::lock_guard lock(s.mutex);
  return s.pointerReports;
}

// The mutex is held only inside each Press and Release, so other reports can fall between them.
// Three presses with a 10 ms gap take at least 60 ms; a count of zero or less sends nothing and
// returns true.
bool UhidMouse::PressBurst(std::uint8_t hardwareIndex, int count, std::chrono::milliseconds gap) {
  for (int i = 0; i < count; ++i) {
    if (!Press(hardwareIndex)) return false;
    std::this_thread::sleep_for(gap);
    if (!Release(hardwareIndex)) return false;
    std::this_thread::sleep_for(gap);
  }
  return true;
}

std::vector<Report> UhidMouse::FeatureReports() const {
  std::lock_guard lock(state_->mutex);
  return state_->firmware.FeatureLog();
}

EmulatedFirmware UhidMouse::Firmware() const {
  std::lock_guard lock(state_->mutex);
  return state_->firmware.State();
}

bool UhidMouse::WaitForFeatureReports(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  // The condition is tested before waiting, so a count already reached returns at once.
  return state_->taken.wait_for(lock, timeout, [&] { return state_->firmware.FeaturesTaken() >= count; });
}

}  // namespace korvane
