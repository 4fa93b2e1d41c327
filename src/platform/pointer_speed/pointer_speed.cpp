#include "platform/pointer_speed/pointer_speed.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/ini/ini_file.h"
#include "platform/log.h"

namespace korvane {
namespace {

// Multipliers of speeds 1..20 in 32nds.
constexpr int Thirtyseconds = 32;
constexpr std::array<int, MaxPointerSpeed> SpeedMultiplier = {
    1, 2, 4, 8, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112};

// A value read back counts as the one set within this (X keeps a float, the others a double).
constexpr double SameValue = 1e-5;

// to_chars gives the shortest text that reads back as the same double, whatever the locale. It
// adds no terminating zero, so the string is cut at the returned end.
std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// An accel speed as written by Number: a finite value in -1..1 (what libinput, GNOME and KWin
// take); "nan", "inf" and anything outside are none.
std::optional<double> ParseAccelSpeed(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < -1.0 || value > 1.0) return std::nullopt;
  return value;
}

// Replaces file with text: a temporary file beside it, flushed, renamed over it.
bool ReplaceWith(const std::filesystem::path& file, const std::string& text) {
  const std::string temporary = file.string() + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogFailure(Fault::System, "cannot write", temporary, errno);
    return false;
  }
  int error = 0;
  // write may take only part of the text, so the loop goes on from done; an interrupted call
  // (EINTR) is simply tried again.
  for (std::size_t done = 0; error == 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the rename, so a system crash does not leave the final name
  // on a half-written file. The first error is the one kept for the log.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    LogFailure(Fault::System, "cannot write", file.string(), error);
    return false;
  }
  return true;
}

}  // namespace

PointerAcceleration AccelerationForSpeed(int speed) {
  if (speed < MinPointerSpeed || speed > MaxPointerSpeed) return {1, 1};
  return {SpeedMultiplier[static_cast<std::size_t>(speed - 1)], Thirtyseconds};
}

int SpeedForAcceleration(int numerator, int denominator) {
  if (denominator <= 0) return NeutralPointerSpeed;
  int best = MinPointerSpeed;
  long long bestDistance = -1;
  for (int speed = MinPointerSpeed; speed <= MaxPointerSpeed; ++speed) {
    // |numerator/denominator - m/32|, compared without division.
    const long long distance = std::llabs(static_cast<long long>(numerator) * Thirtyseconds -
                                          static_cast<long long>(SpeedMultiplier[speed - 1]) * denominator);
    // Strictly smaller, so a tie stays with the lower speed: 9/8 lies 32 away from both speed 10
    // (|288 - 256|) and speed 11 (|288 - 320|), and gives 10.
    if (bestDistance < 0 || distance < bestDistance) {
      best = speed;
      bestDistance = distance;
    }
  }
  return best;
}

double AccelSpeedForSpeed(int speed, double original) {
  original = std::clamp(original, -1.0, 1.0);
  speed = std::clamp(speed, MinPointerSpeed, MaxPointerSpeed);
  const double accel =
      speed < NeutralPointerSpeed
          ? original - (original + 1.0) * (NeutralPointerSpeed - speed) / (NeutralPointerSpeed - MinPointerSpeed)
          : original + (1.0 - original) * (speed - NeutralPointerSpeed) / (MaxPointerSpeed - NeutralPointerSpeed);
  // Rounding must not step outside the range the desktops accept.
  return std::clamp(accel, -1.0, 1.0);
}

int SpeedForAccelSpeed(double accel, double original) {
  original = std::clamp(original, -1.0, 1.0);
  accel = std::clamp(accel, -1.0, 1.0);
  // The inverse of the two lines; an end the original already sits at reads as 10.
  double speed = NeutralPointerSpeed;
  // The strict comparisons also keep the divisors above zero: accel is at least -1, so an original
  // above it is greater than -1, and likewise at 1. For accel 0.75 and original 0.5 the result is
  // 10 + 0.25 / 0.5 * 10 = 15.
  if (accel < original)
    speed -= (original - accel) / (original + 1.0) * (NeutralPointerSpeed - MinPointerSpeed);
  else if (accel > original)
    speed += (accel - original) / (1.0 - original) * (MaxPointerSpeed - NeutralPointerSpeed);
  return std::clamp(static_cast<int>(std::lround(speed)), MinPointerSpeed, MaxPointerSpeed);
}

OriginalAccelSpeeds::OriginalAccelSpeeds(std::filesystem::path keep) : keep_(std::move(keep)) {
  // Read as the settings files are: a FIFO, a device or a huge file there is refused (logged)
  // without blocking the start or filling the memory.
  std::string text;
  int error = 0;
  if (ReadIniFile(keep_, text, error) != IniRead::Read) return;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    const std::string_view place = line.substr(0, tab1);
    const std::optional<double> originalValue =
        tab2 == std::string_view::npos ? std::nullopt : ParseAccelSpeed(line.substr(tab1 + 1, tab2 - tab1 - 1));
    const std::optional<double> setValue =
        tab2 == std::string_view::npos ? std::nullopt : ParseAccelSpeed(line.substr(tab2 + 1));
    if (place.empty() || !originalValue || !setValue) {
      LogFailure(Fault::Ours, "damaged line (skipped) in", keep_.string());
      continue;
    }
    leftChanged_.try_emplace(std::string(place), Kept{*originalValue, *setValue});
  }
  written_ = true;  // EndStartUp removes it
}

double OriginalAccelSpeeds::Remember(const std::string& place, double current) {
  return values_.try_emplace(place, current).first->second;
}

void OriginalAccelSpeeds::Changing(const std::string& place, double value) {
  if (keep_.empty()) return;
  auto [it, added] = sets_.try_emplace(place, value);
  // Spares a disk write when the file already holds this value. After a failed write written_ is
  // false, so even the same value is tried again.
  if (!added && it->second == value && written_) return;
  it->second = value;
  Write();
}

void OriginalAccelSpeeds::GivenBack() {
  sets_.clear();
  if (keep_.empty() || !written_) return;
  std::error_code error;
  // remove also returns false for a file that is already gone, but without an error, so that case
  // is not logged.
  if (!std::filesystem::remove(keep_, error) && error)
    LogFailure(Fault::System, "cannot remove", keep_.string(), error.value());
  written_ = false;
}

std::optional<double> OriginalAccelSpeeds::LeftChanged(const std::string& place, double current) {
  const auto it = leftChanged_.find(place);
  // A place left at 0.2 that now reads 0.200001 is still ours; one that reads 0.3 was changed
  // since and is left alone.
  if (it == leftChanged_.end() || std::abs(current - it->second.set) > SameValue) return std::nullopt;
  // Overwrites any value already remembered, since a reading taken before this point would be the
  // changed speed and not the desktop's own.
  values_.insert_or_assign(place, it->second.original);
  return it->second.original;
}

void OriginalAccelSpeeds::EndStartUp() {
  // What was left is given back, or no longer ours to give back; the next change writes anew.
  leftChanged_.clear();
  GivenBack();
}

void OriginalAccelSpeeds::Write() {
  std::string text;
  for (const auto& [place, set] : sets_) {
    const auto original = values_.find(place);
    if (original == values_.end()) continue;
    text += place + '\t' + Number(original->second) + '\t' + Number(set) + '\n';
  }
  written_ = ReplaceWith(keep_, text);
}

}  // namespace korvane
