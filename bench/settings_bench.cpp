// What config.ini costs: the profile load at start-up and on a profile switch, and the writes of
// one download (the current number, the snapshot and the profile: three whole-file replacements).
// Then the files that once stopped the program: a 64 MB config.ini (each of its twenty reads took
// the whole file) and a profile saved into the largest file taken, 1 MiB of blank lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/ini/ini_file.h"
#include "platform/log.h"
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

// A file of size bytes: a profile, then blank lines. Written out, not sparse, so that a read of
// it would cost what it costs on a real disk.
std::filesystem::path BigConfig(std::size_t size) {
  auto file = std::filesystem::temp_directory_path() / "korvane_settings_bench" / ("big" + std::to_string(size) + ".ini");
  std::filesystem::create_directories(file.parent_path());
  std::string text = "[Init]\r\nCurConfig=2\r\n[Config2]\r\nK1=1\r\n";
  text.resize(size, '\n');
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  return file;
}

// Start-up's and a profile switch's whole load: refused at the first read, factory values.
void LoadFromSixtyFourMegabytes(benchmark::State& state) {
  auto file = BigConfig(64u << 20);
  korvane::SetLogSink([](std::string_view) {});
  for (auto _ : state) {
    korvane::CurrentProfileNumber = korvane::LoadCurrentProfileNumber(file);
    benchmark::DoNotOptimize(korvane::LoadProfile(file, korvane::CurrentProfileNumber, false));
  }
  korvane::SetLogSink({});
  std::filesystem::remove(file);
}
BENCHMARK(LoadFromSixtyFourMegabytes)->Unit(benchmark::kMicrosecond);

void SaveIntoSixtyFourMegabytes(benchmark::State& state) {
  auto file = BigConfig(64u << 20);
  korvane::SetLogSink([](std::string_view) {});
  for (auto _ : state) benchmark::DoNotOptimize(korvane::SaveProfile(file, 2));
  korvane::SetLogSink({});
  std::filesystem::remove(file);
}
BENCHMARK(SaveIntoSixtyFourMegabytes)->Unit(benchmark::kMicrosecond);

// The worst a file that is taken can cost: load, and save twenty keys (one new section).
void LoadFromTheLargestFileTaken(benchmark::State& state) {
  auto file = BigConfig(korvane::MaxIniFileSize);
  for (auto _ : state) benchmark::DoNotOptimize(korvane::LoadProfile(file, 2, false));
  std::filesystem::remove(file);
}
BENCHMARK(LoadFromTheLargestFileTaken)->Unit(benchmark::kMillisecond);

void SaveIntoTheLargestFileTaken(benchmark::State& state) {
  auto file = BigConfig(korvane::MaxIniFileSize - 4096);
  for (auto _ : state) benchmark::DoNotOptimize(korvane::SaveProfile(file, 3));
  std::filesystem::remove(file);
}
BENCHMARK(SaveIntoTheLargestFileTaken)->Unit(benchmark::kMillisecond);

}  // namespace
