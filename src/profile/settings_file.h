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
// Other keys are ignored; a missing key reads as 0. A save returns whether every one of its
// writes succeeded (a failed write is logged where it fails); the in-memory profile is unaffected
// either way, and a failed read reads as a missing key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace korvane {

constexpr std::int32_t SnapshotProfileNumber = 6;
constexpr std::int32_t ExchangeProfileNumber = 7;

// CurConfig of [Init], read with a buffer of 5 characters. No range check.
std::int32_t LoadCurrentProfileNumber(const std::filesystem::path& file);
bool SaveCurrentProfileNumber(const std::filesystem::path& file, std::int32_t n);

// Reads section "CfgReset"+n (fromReset) or "Config"+n into CurrentProfile; also sets
// DownloadedDpiStep equal to the loaded steps.
void LoadProfile(const std::filesystem::path& file, std::int32_t n, bool fromReset);
// Writes CurrentProfile as section "Config"+n: the keys in order, in one replacement of the file.
bool SaveProfile(const std::filesystem::path& file, std::int32_t n);
bool SaveDpiLevel(const std::filesystem::path& file, std::int32_t n);
// Writes LED_STATUS from DownloadedLedMode.
bool SaveLedMode(const std::filesystem::path& file, std::int32_t n);

// Restore defaults: profile 1 from the built-in defaults, 2..5 from their presets, all saved to
// ConfigFilePath, then the current profile reloaded. True when every save succeeded.
bool ResetProfiles();

// Loads section Config7 of a file the user chose into CurrentProfile. A file whose Config7 holds
// none of the profile's keys (no exported profile at all) changes nothing: false.
bool ImportProfile(const std::filesystem::path& path);
bool ExportProfile(const std::filesystem::path& path);

// Section "Config"+n of file holds at least one of the 20 keys of a profile (an empty value
// counts). A file without any such section is no settings file the program can use.
bool HoldsProfile(const std::filesystem::path& file, std::int32_t n);


// The 20 keys of the current profile exactly as SaveProfile would write them, one "KEY=value\n" a
// line, in order.
std::string FormatProfile();

}  // namespace korvane
