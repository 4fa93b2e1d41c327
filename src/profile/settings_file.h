// config.ini: the current profile number, the five user profiles, the snapshot of the last
// download and the factory presets. Exported profile files use the same section format.
//
//   [Init]        CurConfig      the current profile number
//   [Config1..5]  user profiles
//   [Config6]     the profile as last downloaded (SnapshotProfileNumber)
//   [Config7]     the one section of an exported file (ExchangeProfileNumber)
//   [CfgReset2..5] factory presets, shipped with the program and never written
//
// A profile section holds, in the order SaveProfile writes them, every value as "%d":
//   K1..K7                      ButtonFunction[1..7]
//   DPI_LEVEL                   DpiLevel
//   WHEEL_STATUS                WheelMode
//   MACRO_MODE2                 MacroMode
//   DPI_SETn, DPI_SET_ENn       DpiStep[n-1] and DpiEnabled[n-1] (1 or 0), n = 1..4, pairwise
//   LED_STATUS                  LedMode
//   DPI_SPEED                   PointerSpeed
// Other keys are ignored. A load reads the file once. A value it cannot use (see LoadProfile) is
// read as the factory value of its key, logged, and kept as a notice for the user (each file and
// set of keys told once a process). A save returns whether every one of its writes succeeded (a
// failed write is logged where it fails); the in-memory profile is unaffected either way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "profile/profile_state.h"

namespace korvane {

constexpr std::int32_t SnapshotProfileNumber = 6;
constexpr std::int32_t ExchangeProfileNumber = 7;

// The factory profile number, and the pointer speed of the built-in defaults.
constexpr std::int32_t FactoryProfileNumber = 1;
constexpr std::uint8_t FactoryPointerSpeed = 10;

// CurConfig of [Init]: 1..5. Missing, out of range or no number: FactoryProfileNumber, mended.
std::int32_t LoadCurrentProfileNumber(const std::filesystem::path& file);
bool SaveCurrentProfileNumber(const std::filesystem::path& file, std::int32_t n);

// Reads section "CfgReset"+n (fromReset) or "Config"+n into CurrentProfile (the window's edit
// buffer) or the profile given; what the mouse was sent stays as it is. Each key must hold a
// number in its range, read as the Windows utility reads it (LeadingDecimal: "+5" and
// "5 ; middle" are 5, "x5" is none):
//   K1..K7       a function code that the download sends (0..6, 11..19, 21..52)
//   DPI_LEVEL 0..3   WHEEL_STATUS 0..1   MACRO_MODE2 0..1   DPI_SETn 0..4   DPI_SET_ENn 0..1
//   LED_STATUS 0..3  DPI_SPEED 1..20
// A key that is missing or holds anything else reads as its factory value (the built-in default
// profile: ResetToDefaults with pointer speed 10). The mouse is never left without a left click
// or a DPI level: a profile with no button on function 1 gets it on button 1, one with no level
// enabled gets its current level enabled, both mended. A file that cannot be read (logged) gives
// the whole factory profile and a notice; false then.
bool LoadProfile(const std::filesystem::path& file, std::int32_t n, bool fromReset);
bool LoadProfile(const std::filesystem::path& file, std::int32_t n, bool fromReset, Profile& into);
// Writes CurrentProfile, or the profile given, as section "Config"+n.
bool SaveProfile(const std::filesystem::path& file, std::int32_t n);
bool SaveProfile(const std::filesystem::path& file, std::int32_t n, const Profile& profile);
// The one key a host-side DPI or LED press changes, with the value the press gave it.
bool SaveDpiLevel(const std::filesystem::path& file, std::int32_t n, std::int32_t level);
bool SaveLedMode(const std::filesystem::path& file, std::int32_t n, std::uint8_t mode);

// Restore defaults: profile 1 from the built-in defaults, 2..5 from their presets, all saved to
// ConfigFilePath, then the current profile reloaded. True when every save succeeded.
bool ResetProfiles();

// Loads section Config7 of a file the user chose into CurrentProfile, with the checks of
// LoadProfile. A file whose Config7 holds none of the profile's keys (no exported profile at all)
// changes nothing: NoProfile. A file that cannot be read changes nothing either: Unreadable, its
// notice kept for the user.
enum class ImportResult { Imported, NoProfile, Unreadable };
ImportResult ImportProfile(const std::filesystem::path& path);
bool ExportProfile(const std::filesystem::path& path);

// Section "Config"+n of the text of a settings file holds at least one of the 20 keys of a
// profile (an empty value counts). A file without any such section is no settings file the
// program can use.
bool HoldsProfile(std::string_view text, std::int32_t n);

// What a load could not use, for the user: a file that could not be read (error: its errno), or
// values read as factory values (keys: "[Config2] K1, DPI_SPEED"; a section without any of its
// keys is named alone, "[Config3]").
struct SettingsNotice {
  std::filesystem::path file;
  int error = 0;
  std::string keys;
};

// The notices not yet taken, oldest first; each is given once. Safe from any thread.
std::vector<SettingsNotice> TakeSettingsNotices();
// Forgets the notices, given or not (ResetProfileState).
void ResetSettingsNotices();

// The 20 keys of CurrentProfile (or of the profile given) exactly as SaveProfile would write
// them, one "KEY=value\n" a line, in order.
std::string FormatProfile();
std::string FormatProfile(const Profile& profile);

}  // namespace korvane
