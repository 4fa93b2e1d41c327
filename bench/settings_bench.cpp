// What config.ini costs: the profile load at start-up and on a profile switch, and the writes of
// one download (the current number, the snapshot and the profile: 41 whole-file replacements).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "profile/profile.h"
#include "profile/settings_file.h"

namespace {

std::filesystem::path FreshCopy() {
  auto dir = std::filesystem::temp_directory_path() / "korvane_settings_bench";
  std::filesystem::create_directories(dir);
  auto file = dir / "config.ini";
  std::filesystem::copy_file(SHIPPED_CONFIG, file, std::filesystem::copy_options::overwrite_existing);
  return file;
}

void LoadProfileFromShippedConfig(benchmark::State& state) {
  auto file = FreshCopy();
  for (auto _ : state) korvane::LoadProfile(file, 2, false);
}
BENCHMARK(LoadProfileFromShippedConfig)->Unit(benchmark::kMicrosecond);

void DownloadWrites(benchmark::State& state) {
  auto file = FreshCopy();
  korvane::LoadProfile(file, 1, false);
  for (auto _ : state) {
    korvane::SaveCurrentProfileNumber(file, 1);
    korvane::SaveProfile(file, korvane::SnapshotProfileNumber);
    korvane::SaveProfile(file, 1);
  }
}
BENCHMARK(DownloadWrites)->Unit(benchmark::kMillisecond);

}  // namespace
