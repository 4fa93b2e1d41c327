#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/ini/ini_text.h"
#include "platform/log.h"

namespace korvane {
namespace {

// One writer of the process at a time; the lock file does the same between processes.
std::mutex WriteMutex;

// The errno of this thread's last failed write, for the box that tells the user.
thread_local int LastWriteError = 0;

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and returns the errno of a failed close (0 when it succeeded).
  int Close() {
    int error = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return error;
  }

 private:
  int fd_;
};

// The whole of an open regular file, read once; none with error set.
std::optional<std::string> ReadOpenFile(int fd, int& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > MaxIniFileSize) {
    error = EFBIG;
    return std::nullopt;
  }
  try {
    std::string data;
    // One byte more than the limit shows a file that grew since the fstat.
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t length = 0;
    for (;;) {
      if (length == data.size()) {
        if (data.size() > MaxIniFileSize) {
          error = EFBIG;
          return std::nullopt;
        }
        data.resize(std::min(MaxIniFileSize + 1, data.size() * 2));
      }
      ssize_t n = ::read(fd, data.data() + length, data.size() - length);
      if (n < 0 && errno == EINTR) continue;
      // A regular file opened with O_NONBLOCK never asks to wait; a FUSE file system may.
      if (n < 0) {
        error = errno;
        return std::nullopt;
      }
      if (n == 0) break;
      length += static_cast<std::size_t>(n);
    }
    data.resize(length);
    return data;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
    return std::nullopt;
  }
}

void LogReadFailure(const std::filesystem::path& file, int error) {
  if (error == EFBIG)
    LogFailure(Fault::System, "refused a file over " + std::to_string(MaxIniFileSize) + " bytes:", file.string(), error);
  else if (error == EINVAL)
    LogFailure(Fault::System, "refused what is no regular file:", file.string(), error);
  else
    LogFailure(Fault::System, "cannot read", file.string(), error);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Fail(std::string_view what, const std::filesystem::path& object, int error) {
  LastWriteError = error;
  LogFailure(Fault::System, what, object.string(), error);
  return false;
}

// A new file beside target, created for writing alone and for its owner alone (0600: the
// settings and the recorded keystrokes are nobody else's), and its name.
Descriptor CreateTemporary(const std::filesystem::path& target, std::string& name) {
  static thread_local std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target.string() + "." + std::to_string(::getpid()) + "." + std::to_string(random());
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return Descriptor(fd);
  }
  errno = EEXIST;
  return Descriptor(-1);
}

// Writes data to a fresh temporary file beside target, flushes it, renames it over target and
// flushes the folder. mode: the mode to give it (that of the file it replaces), none for a new file.
bool ReplaceFile(const std::filesystem::path& target, std::string_view data, std::optional<mode_t> mode) {
  std::string temporary;
  Descriptor fd = CreateTemporary(target, temporary);
  if (fd.Get() < 0) return Fail("cannot write", target, errno);
  int error = 0;
  if (mode && ::fchmod(fd.Get(), *mode) != 0) error = errno;
  if (error == 0 && !WriteAll(fd.Get(), data)) error = errno;
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  if (int closeError = fd.Close(); error == 0) error = closeError;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return Fail("cannot write", target, error);
  }
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return Fail("cannot flush", folder, errno);
  // Some file systems cannot flush a folder (EINVAL); the file is written all the same.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) return Fail("cannot flush", folder, errno);
  return true;
}

// A symbolic link is written through: the file it names is replaced, not the link.
std::optional<std::filesystem::path> WriteTarget(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(file, ec)) return file;
  std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
  if (ec) {
    Fail("cannot write", file, ec.value());
    return std::nullopt;
  }
  return target;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

}  // namespace

IniRead ReadIniFile(const std::filesystem::path& file, std::string& text, int& error) {
  text.clear();
  error = 0;
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  std::optional<std::string> data;
  if (fd.Get() < 0) error = errno;
  else data = ReadOpenFile(fd.Get(), error);
  if (data) {
    text = std::move(*data);
    return IniRead::Read;
  }
  if (error == ENOENT) return IniRead::Missing;
  LogReadFailure(file, error);
  return IniRead::Failed;
}

IniFileLock::IniFileLock(const std::filesystem::path& file) : process_(WriteMutex) {
  std::optional<std::filesystem::path> target = WriteTarget(file);
  if (!target) return;
  const std::filesystem::path folder = FolderOf(*target);
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    Fail("cannot lock", folder, errno);
    return;
  }
  while (::flock(folder_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // NFS emulates flock with byte-range locks, which a folder cannot take: the process's own
    // writers are still kept apart, and the user learns once that other programs' are not.
    if (errno == EBADF || errno == ENOLCK || errno == EOPNOTSUPP) {
      static std::once_flag told;
      const int error = errno;
      std::call_once(told, [&] { LogFailure(Fault::System, "cannot lock, writers of other programs are not kept apart in", folder.string(), error); });
      break;
    }
    Fail("cannot lock", folder, errno);
    return;
  }
  held_ = true;
}

IniFileLock::~IniFileLock() {
  if (folder_ >= 0) ::close(folder_);
}

int LastIniWriteError() { return LastWriteError; }

void HandOverIniWriteError(int error) { LastWriteError = error; }

bool FailIniWrite(const std::filesystem::path& file, int error) { return Fail("cannot write", file, error); }

void RefuseIniWrite(std::string_view why, const std::filesystem::path& file) {
  LastWriteError = 0;
  LogFailure(Fault::Ours, "refused to write " + std::string(why) + " to", file.string());
}

int FolderWriteError(const std::filesystem::path& folder) {
  std::string name;
  Descriptor fd = CreateTemporary(folder / ".korvane-write-check", name);
  if (fd.Get() < 0) return errno;
  ::unlink(name.c_str());
  return 0;
}

bool ReplaceIniFile(const std::filesystem::path& file, std::string_view text) {
  std::optional<std::filesystem::path> target = WriteTarget(file);
  if (!target) return false;
  std::optional<mode_t> mode;
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0) mode = st.st_mode & 07777;
  return ReplaceFile(*target, text, mode);
}

std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string& buffer, std::size_t size,
                                    const std::filesystem::path& file) {
  std::string text;
  if (!key.empty() && size != 0) {
    int error = 0;
    ReadIniFile(file, text, error);
  }
  return GetProfileString(text, section, key, def, buffer, size);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file) {
  const std::pair<std::string, std::string> one(key, value);
  return WritePrivateProfileStrings(section, std::span(&one, 1), file);
}

bool WritePrivateProfileStrings(std::string_view section,
                                std::span<const std::pair<std::string, std::string>> keys,
                                const std::filesystem::path& file) {
  std::vector<const std::pair<std::string, std::string>*> accepted;
  for (const auto& entry : keys) {
    if (AcceptsProfileString(section, entry.first, entry.second)) accepted.push_back(&entry);
    else {
      LastWriteError = 0;  // no reason the system could name
      LogFailure(Fault::Ours, "refused to write a key that could not be read back into", file.string());
    }
  }
  if (accepted.empty()) return false;

  std::optional<std::filesystem::path> resolved = WriteTarget(file);
  if (!resolved) return false;
  const std::filesystem::path& target = *resolved;
  IniFileLock lock(target);
  if (!lock.Held()) return false;

  std::optional<mode_t> mode;
  std::string text;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return Fail("cannot write", target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (::access(target.c_str(), W_OK) != 0) return Fail("cannot write", target, errno);
    // Root may write anything; a file without any write permission is read-only all the same.
    if ((st.st_mode & 0222) == 0) return Fail("cannot write", target, EACCES);
    mode = st.st_mode & 07777;
    int error = 0;
    // What cannot be read whole is never replaced: the keys in it would be lost.
    if (ReadIniFile(target, text, error) != IniRead::Read) return Fail("cannot write", target, error == 0 ? ENOENT : error);
  } else if (errno != ENOENT) {
    return Fail("cannot write", target, errno);
  }

  try {
    for (const auto* entry : accepted)
      text = *WriteProfileString(text, section, entry->first, entry->second);
  } catch (const std::bad_alloc&) {
    return Fail("cannot write", target, ENOMEM);
  }
  // A file the next read would refuse is not written.
  if (text.size() > MaxIniFileSize) return Fail("cannot write", target, EFBIG);
  return ReplaceFile(target, text, mode) && accepted.size() == keys.size();
}

}  // namespace korvane
