// The file layer: writers of several processes, the mode of a replaced or new file, and writes
// that must fail (and say so) instead of replacing a file they may not.
#include "platform/ini/ini_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;



mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("ini");
    file_ = dir_ / "config.ini";
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    SetLogSink({});
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  fs::path file_;
  std::vector<std::string> log_;
};

// Runs body in a child process and returns its exit status.
int InChild(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(IniFileTest, WritersInSeveralProcessesLoseNoKey) {
  constexpr int Writers = 3;
  constexpr int Keys = 120;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < Writers; ++w) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      char c;
      // Every writer starts when the gate closes, so that their writes overlap.
      while (::read(gate[0], &c, 1) > 0) {
      }
      bool ok = true;
      for (int k = 0; k < Keys; ++k)
        ok = WritePrivateProfileString("Writer" + std::to_string(w), "K" + std::to_string(k), std::to_string(k * 7 + w), file_) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t child : children) {
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  int lost = 0;
  for (int w = 0; w < Writers; ++w)
    for (int k = 0; k < Keys; ++k) {
      std::string value;
      GetPrivateProfileString("Writer" + std::to_string(w), "K" + std::to_string(k), "lost", value, 16, file_);
      lost += value != std::to_string(k * 7 + w);
    }
  EXPECT_EQ(lost, 0);
  // Only the file is left: no temporary file and no lock file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, LastLineEndingInALoneCrKeepsItsValue) {
  WriteFile(file_, "[s]\r\nk=abc\r");
  EXPECT_TRUE(WritePrivateProfileString("t", "x", "1", file_));
  std::string value;
  GetPrivateProfileString("s", "k", "", value, 16, file_);
  EXPECT_EQ(value, "abc");
  EXPECT_EQ(ReadFile(file_), "[s]\r\nk=abc\r\n[t]\r\nx=1\r\n");
}

TEST_F(IniFileTest, ReplacedFileKeepsItsModeAndNewFileIsTheOwnersAlone) {
  WriteFile(file_, "[s]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "2", file_));
  EXPECT_EQ(ModeOf(file_), 0640u);

  for (mode_t mask : {mode_t{027}, mode_t{0}, mode_t{077}}) {
    mode_t old = ::umask(mask);
    fs::path fresh = dir_ / ("new" + std::to_string(mask) + ".ini");
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "1", fresh));
    EXPECT_EQ(ModeOf(fresh), 0600u & ~mask) << "umask " << mask;
    EXPECT_EQ(::umask(old), mask);
  }
}

struct FailureCase {
  const char* name;
  std::function<void(const fs::path& dir, const fs::path& file)> prepare;
  const char* object;  // what the log line names, relative to the folder
  int error;
};

const FailureCase FailureCases[] = {
    {"ReadOnlyFile",
     [](const fs::path&, const fs::path& file) {
       WriteFile(file, "[s]\r\nk=1\r\n");
       ::chmod(file.c_str(), 0444);
     },
     "config.ini", EACCES},
    {"FolderInPlaceOfTheFile", [](const fs::path&, const fs::path& file) { fs::create_directory(file); },
     "config.ini", EISDIR},
    {"MissingFolder", [](const fs::path& dir, const fs::path&) { fs::remove_all(dir / "gone"); },
     "gone", ENOENT},
};

class IniFileFailure : public IniFileTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(IniFileFailure, WritesNothingAndLogsTheFileWithItsErrno) {
  const FailureCase& c = GetParam();
  fs::path file = std::string(c.object) == "gone" ? dir_ / "gone" / "config.ini" : file_;
  c.prepare(dir_, file);
  const std::string before = fs::is_regular_file(file) ? ReadFile(file) : "";

  EXPECT_FALSE(WritePrivateProfileString("s", "k", "2", file));
  if (fs::is_regular_file(file)) {
    EXPECT_EQ(ReadFile(file), before);
  }
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("system: cannot ")) << log_[0];
  EXPECT_NE(log_[0].find((dir_ / c.object).string() + ": "), std::string::npos) << log_[0];
  EXPECT_TRUE(log_[0].ends_with("(errno " + std::to_string(c.error) + ")")) << log_[0];
  // The reason is kept for the box that tells the user.
  EXPECT_EQ(LastIniWriteError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileFailure, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, ReadOnlyFolderFailsTheWriteAndKeepsTheFile) {
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", file_));
  const std::string before = ReadFile(file_);
  // The file stays writable: only the folder refuses the temporary file.
  ::chmod(file_.c_str(), 0666);
  ::chmod(dir_.c_str(), 0555);

  int status = InChild([&] {
    // Root may create files in any folder: the write runs as a user without that right.
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 3;
    if (WritePrivateProfileString("s", "k", "2", file_)) return 1;
    return log_.size() == 1 && log_[0].ends_with("(errno " + std::to_string(EACCES) + ")") ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(file_), before);
}

TEST_F(IniFileTest, RefusedWriteIsLoggedAndTouchesNothing) {
  EXPECT_FALSE(WritePrivateProfileString("s", "a=b", "1", file_));
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_FALSE(fs::exists(dir_ / "config.ini.lock"));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("ours: ")) << log_[0];
  EXPECT_EQ(LastIniWriteError(), 0);  // the system gave no reason to name
}

// Whether the settings folder can be written, asked once at start. Root may create files in any
// folder: the read-only folder is tried by a user without that right.
TEST_F(IniFileTest, AFolderThatCannotTakeANewFileSaysWhy) {
  EXPECT_EQ(FolderWriteError(dir_), 0);
  EXPECT_TRUE(fs::is_empty(dir_));  // the trial file is gone
  EXPECT_EQ(FolderWriteError(dir_ / "gone"), ENOENT);
  WriteFile(dir_ / "a file", "x");
  EXPECT_EQ(FolderWriteError(dir_ / "a file"), ENOTDIR);
  fs::create_directory(dir_ / "read-only");
  ::chmod((dir_ / "read-only").c_str(), 0555);
  const int status = InChild([&] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 255;
    return FolderWriteError(dir_ / "read-only");
  });
  EXPECT_EQ(status, EACCES);
  ::chmod((dir_ / "read-only").c_str(), 0755);
  EXPECT_TRUE(fs::is_empty(dir_ / "read-only"));
}

TEST_F(IniFileTest, SeveralKeysInOneWriteLeaveTheFileAsWritesOneByOne) {
  const std::string start = "; mine\n[s]\nb = old\n\n[t]\nx=1";
  const std::vector<std::pair<std::string, std::string>> keys = {{"a", "1"}, {"B", "2"}, {"c", "3"}};
  WriteFile(file_, start);
  for (const auto& [key, value] : keys) ASSERT_TRUE(WritePrivateProfileString("s", key, value, file_));
  const std::string oneByOne = ReadFile(file_);

  WriteFile(file_, start);
  EXPECT_TRUE(WritePrivateProfileStrings("s", keys, file_));
  EXPECT_EQ(ReadFile(file_), oneByOne);

  // A refused key is left out and makes the write false; the others are written.
  WriteFile(file_, start);
  const std::vector<std::pair<std::string, std::string>> withRefused = {{"a", "1"}, {"k=", "9"}, {"c", "3"}};
  EXPECT_FALSE(WritePrivateProfileStrings("s", withRefused, file_));
  std::string value;
  GetPrivateProfileString("s", "c", "", value, 8, file_);
  EXPECT_EQ(value, "3");
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(IniFileTest, UnreadableFileReadsTheDefaultAndIsLogged) {
  fs::create_directory(file_);
  std::string value;
  EXPECT_EQ(GetPrivateProfileString("s", "k", "d", value, 8, file_), 1u);
  EXPECT_EQ(value, "d");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].ends_with("(errno " + std::to_string(EISDIR) + ")")) << log_[0];
}

// What stands at a settings file's name and is no file of ours: each is refused at once (a FIFO
// with no writer would block a plain read for ever, /dev/zero would fill the memory), read as
// missing keys, never replaced, and logged with its errno.
struct RefusedCase {
  const char* name;
  std::function<void(const fs::path& file)> prepare;
  int error;
};

const RefusedCase RefusedCases[] = {
    {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, EINVAL},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, EINVAL},
    // Sparse: 64 MB on the disk costs nothing.
    {"SixtyFourMegabytes",
     [](const fs::path& file) {
       WriteFile(file, "[s]\r\nk=1\r\n");
       fs::resize_file(file, 64u << 20);
     },
     EFBIG},
    {"OneByteOverTheLimit",
     [](const fs::path& file) {
       WriteFile(file, "[s]\r\nk=1\r\n");
       fs::resize_file(file, MaxIniFileSize + 1);
     },
     EFBIG},
};

class RefusedFile : public IniFileTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, ReadsAsMissingKeysAndIsNeverReplaced) {
  GetParam().prepare(file_);
  const fs::file_status before = fs::symlink_status(file_);
  const std::uintmax_t size = fs::is_regular_file(file_) ? fs::file_size(file_) : 0;

  std::string text = "stale";
  int error = 0;
  EXPECT_EQ(ReadIniFile(file_, text, error), IniRead::Failed);
  EXPECT_EQ(error, GetParam().error);
  EXPECT_TRUE(text.empty());
  std::string value;
  EXPECT_EQ(GetPrivateProfileString("s", "k", "d", value, 8, file_), 1u);
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "2", file_));

  EXPECT_EQ(fs::symlink_status(file_).type(), before.type());
  if (size != 0) {
    EXPECT_EQ(fs::file_size(file_), size);
  }
  // The read names the file; the refused write may name what a link leads to.
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_[0].find(file_.string()), std::string::npos) << log_[0];
  for (const std::string& line : log_) EXPECT_TRUE(line.ends_with("(errno " + std::to_string(GetParam().error) + ")")) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile, testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, FileOfExactlyTheLimitIsRead) {
  std::string text = "[s]\r\nk=1\r\n";
  text.resize(MaxIniFileSize, '\n');
  WriteFile(file_, text);
  std::string read;
  int error = 0;
  EXPECT_EQ(ReadIniFile(file_, read, error), IniRead::Read);
  EXPECT_EQ(read.size(), MaxIniFileSize);
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "2", file_));
  EXPECT_TRUE(log_.empty());
}

TEST_F(IniFileTest, MissingFileReadsEmptyWithoutALogLine) {
  std::string text = "stale";
  int error = 0;
  EXPECT_EQ(ReadIniFile(file_, text, error), IniRead::Missing);
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace korvane
