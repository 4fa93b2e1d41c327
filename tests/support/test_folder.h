// Each test's own files live in a fresh folder under GoogleTest's temporary folder, named after
// the test, so that no test sees what an earlier one left.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

namespace korvane {

// TempDir()/group/<test name>, emptied and made.
inline std::filesystem::path FreshTestFolder(const std::filesystem::path& group = {}) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / group /
                                       testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace korvane
