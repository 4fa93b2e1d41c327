// The profile in the mouse, and the one way to change it. Everyone who puts a profile into the
// mouse asks the switch: the window's apply and Defaults, the profile that follows the
// application in front, the bus's SwitchProfile, the mouse's next-profile button, start-up, the
// return from sleep or from another session, korvanectl. The switch serves them one at a time on
// the settings worker (device/worker_threads.h), in the order asked; a request that comes while
// another waits replaces it, so a burst is served as its last request:
//
//   asked        3    4    5    2              (the bus, 10 000 calls a second)
//   waiting      3    4 (3 dropped)  5 (4 dropped)  2 (5 dropped)
//   served            3 ................ 2      (3 was being served when 4 came)
//
// Serving one: the profile's values (the ones handed over, else section Config<n> of config.ini,
// read then and once) become the profile in the mouse, are downloaded, and config.ini gets what
// it must hold (CurConfig, the snapshot Config6 and Config<n>, device/profile_download.h); then
// the asker hears how it went and the window is told (NoteProfileDownloaded).
//
// The profile in the mouse is what the executor and the mouse's host-side buttons act on, and
// what the bus's ActiveProfile and the tray name; the window edits a copy of its own
// (profile/profile_state.h: CurrentProfile). Its fields are atomics that any thread reads without
// a lock. Whole changes of it (a switch, a host-side DPI or LED step with the number it belongs
// to) hold a mutex only for the copy of the values, never across a download or a disk write, so a
// press never waits for a switch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "device/profile_download.h"
#include "profile/profile_state.h"

namespace korvane {

// How a request came out, told to its asker.
enum class SwitchOutcome : std::uint8_t {
  Saved,       // in the mouse, and config.ini holds it
  NotSaved,    // in the mouse, but some write of config.ini failed (logged where it failed)
  Superseded,  // replaced by a later request before it was served: nothing done
  Ended,       // the program is ending (Finish, or the workers stopped): nothing done
};

struct SwitchRequest {
  std::int32_t number = 0;
  // The values to put into the mouse (the window's buffer); none: Config<number> of config.ini.
  std::optional<Profile> values{};
  Confirmation confirmation = Confirmation::Ask;
  // Called once with the outcome: on the switch's thread, or on the asker's for Superseded and
  // Ended. May be empty.
  std::function<void(SwitchOutcome)> done{};
  // A switch the user did not make in the window and that no asker tells (the mouse's
  // next-profile button): the window tells it on the desktop once it is served.
  bool announce = false;
};

// A host-side step of the profile in the mouse: the profile's number and the value it now holds.
struct HostStep {
  std::int32_t number;
  std::int32_t value;
};

class Driver;

class ProfileSwitch {
 public:
  // The switch of this driver, which downloads what it serves.
  explicit ProfileSwitch(Driver& driver) : driver_(driver) {}
  ProfileSwitch(const ProfileSwitch&) = delete;
  ProfileSwitch& operator=(const ProfileSwitch&) = delete;

  // Asks for a switch and returns at once; any thread.
  void SwitchProfile(SwitchRequest request);

  // Puts the profile in the mouse into the mouse again (it lost it with the power, or another
  // session set it up its own way), unless a request waits, which does that anyway.
  void Resend(Confirmation confirmation = Confirmation::Ask);

  // The profile in the mouse and its number (0 before the first switch).
  const Profile& InMouse() const { return inMouse_; }
  std::int32_t Number() const { return number_; }
  // The number and the values together, as one switch or step left them.
  std::pair<std::int32_t, Profile> InMouseWithNumber();
  // The number the mouse holds once the requests asked for are served.
  std::int32_t Target() const;

  // Records values, numbered n, as the profile in the mouse without a download: what a served
  // switch does before its download, and how a test or benchmark without a mouse gives the
  // executor its profile.
  void Record(std::int32_t n, const Profile& values);

  // The mouse's own DPI and LED buttons change the profile in the mouse; each returns the number
  // of the profile it changed with the new level or mode, taken together.
  HostStep StepDpiLevel(std::int32_t direction);
  HostStep ToggleLed();

  // The bindings of the profile in the mouse follow a deleted macro (profile/macro_bindings.h),
  // so that a button never plays the macro that moved into its slot.
  void FollowMacroDelete(int deleted, int count);

  // Waits until no request waits or is being served. Never from a thread that serves presses.
  void WaitIdle();

  // At the program's end, before the close report: drops the waiting request (Ended) and waits
  // for the one being served.
  void Finish();

  // Whether the switch served last asked to be told on the desktop (SwitchRequest::announce).
  bool LastServedAnnounces() const;

  // Requests asked for (Resend's too) and switches served, since the driver was made.
  std::uint64_t Asked() const;
  std::uint64_t Served() const;

 private:
  Driver& driver_;

  // The settings worker's job: serves the waiting requests until none is left.
  void Drain();
  void Serve(SwitchRequest& request);

  Profile inMouse_;
  std::atomic<std::int32_t> number_{0};
  // Guards the whole changes of inMouse_ with number_ (never held across a call out).
  std::mutex inMouseMutex_;

  mutable std::mutex queueMutex_;
  std::condition_variable idle_;
  std::optional<SwitchRequest> waiting_;
  bool draining_ = false;  // a Drain is queued or running
  std::int32_t serving_ = 0;  // the number being served, 0 for none
  bool lastAnnounces_ = false;
  std::uint64_t asked_ = 0;
  std::uint64_t served_ = 0;
};

}  // namespace korvane
