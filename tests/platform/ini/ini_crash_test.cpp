// A process killed with SIGKILL in the middle of a long run of writes must leave config.ini whole:
// every key the file had before is still there with a complete value.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ini/ini_file.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

constexpr int Sections = 5;
constexpr int Keys = 20;

std::string KeyName(int k) { return "KEY" + std::to_string(k); }
std::string SectionName(int s) { return "Config" + std::to_string(s); }

// Values are long runs of one digit, so a torn write would show as a mixed or short value.
std::string ValueFor(int round) { return std::string(12, static_cast<char>('0' + round % 10)); }

void WriteAll(const std::filesystem::path& file, int round) {
  for (int s = 1; s <= Sections; ++s)
    for (int k = 1; k <= Keys; ++k) WritePrivateProfileString(SectionName(s), KeyName(k), ValueFor(round), file);
}

bool IsWholeValue(const std::string& v) {
  return v.size() == 12 && v.find_first_not_of(v[0]) == std::string::npos && v[0] >= '0' && v[0] <= '9';
}

TEST(IniCrash, KillDuringWritesLeavesEveryKeyWhole) {
  const std::filesystem::path dir = FreshTestFolder("ini_crash");
  const std::filesystem::path file = dir / "config.ini";
  WriteAll(file, 0);

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  for (int attempt = 0; attempt < 40; ++attempt) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int round = 1;; ++round) WriteAll(file, round);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    for (int s = 1; s <= Sections; ++s)
      for (int k = 1; k <= Keys; ++k) {
        std::string value;
        GetPrivateProfileString(SectionName(s), KeyName(k), "missing", value, 64, file);
        ASSERT_TRUE(IsWholeValue(value)) << "attempt " << attempt << " [" << SectionName(s) << "] "
                                         << KeyName(k) << "=" << value;
      }
  }
}

}  // namespace
}  // namespace korvane
