// Each test's own files live in a fresh folder under GoogleTest's temporary folder, named after
// the test and the process: no test sees what an earlier one left, and two runs of the same tests
// at once (ctest's parallel jobs, two build trees) never share a folder. The process removes the
// folders it made when it exits.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace korvane {

namespace test_folder_detail {

// The folders this process made, removed at its exit; a forked child that exits leaves its
// parent's folders alone.
class MadeFolders {
 public:
  ~MadeFolders() {
    if (getpid() != owner_) return;
    for (const std::filesystem::path& folder : folders_) {
      std::error_code ignored;  // a test may have left a folder it cannot remove: /tmp keeps it
      std::filesystem::remove_all(folder, ignored);
    }
  }
  void Add(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
  }

 private:
  const pid_t owner_ = getpid();
  std::mutex mutex_;
  std::vector<std::filesystem::path> folders_;
};

inline MadeFolders& Made() {
  static MadeFolders made;
  return made;
}

// "Suite.Test" of the running test ("Suite" in a suite's own set-up), '/' of parameterised names
// made '_', then the process id.
inline std::string RunningTestName() {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::string name;
  if (const testing::TestInfo* test = unit.current_test_info())
    name = std::string(test->test_suite_name()) + "." + test->name();
  else if (const testing::TestSuite* suite = unit.current_test_suite())
    name = suite->name();
  else
    name = "global";
  std::replace(name.begin(), name.end(), '/', '_');
  return name + "." + std::to_string(getpid());
}

}  // namespace test_folder_detail

// A test's file, whole (empty when it cannot be read), and one written with exactly this text.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// TempDir()/group/<suite>.<test>.<pid>, emptied and made.
inline std::filesystem::path FreshTestFolder(const std::filesystem::path& group = {}) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / group / test_folder_detail::RunningTestName();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  test_folder_detail::Made().Add(folder);
  return folder;
}

}  // namespace korvane
