// A private folder for the targets that go through files, and the bytes of one input put there.
// It is made in TMPDIR and stays (libFuzzer ends a run without the exit handlers): point TMPDIR
// at a scratch folder, and at a tmpfs for long runs, as the writes flush to the disk.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::filesystem::path& FuzzFolder() {
  static const std::filesystem::path folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("korvane_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  return folder;
}

inline std::filesystem::path PutFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::filesystem::path file = FuzzFolder() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  return file;
}
