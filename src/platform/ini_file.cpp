#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/ini_text.h"
#include "platform/log.h"

namespace korvane {
namespace {

// One writer of the process at a time; the lock file does the same between processes.
std::mutex WriteMutex;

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

// The whole file, or none with error set (ENOENT for a missing file).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, int& error) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    error = errno;
    return std::nullopt;
  }
  std::string data;
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return std::nullopt;
    }
    if (n == 0) return data;
    data.append(chunk, static_cast<std::size_t>(n));
  }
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
  LogFailure(Fault::System, what, object.string(), error);
  return false;
}

// A new file beside target, created for writing alone with the mode a new file gets (0666 less
// the umask, which the kernel applies), and its name.
Descriptor CreateTemporary(const std::filesystem::path& target, std::string& name) {
  static thread_local std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target.string() + "." + std::to_string(::getpid()) + "." + std::to_string(random());
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// The lock that writers of every process take before they read the file they will replace.
Descriptor LockBeside(const std::filesystem::path& target) {
  std::filesystem::path lockPath = target.string() + ".lock";
  Descriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (fd.Get() < 0) {
    Fail("cannot lock", lockPath, errno);
    return fd;
  }
  while (::flock(fd.Get(), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    Fail("cannot lock", lockPath, errno);
    return Descriptor(-1);
  }
  return fd;
}

}  // namespace

std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string& buffer, std::size_t size,
                                    const std::filesystem::path& file) {
  std::optional<std::string> data;
  if (!key.empty() && size != 0) {
    int error = 0;
    data = ReadWholeFile(file, error);
    // A missing file is the ordinary first start; anything else is worth a line.
    if (!data && error != ENOENT) LogFailure(Fault::System, "cannot read", file.string(), error);
  }
  return GetProfileString(data ? std::string_view(*data) : std::string_view(), section, key, def,
                          buffer, size);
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
    else LogFailure(Fault::Ours, "refused to write a key that could not be read back into", file.string());
  }
  if (accepted.empty()) return false;

  std::lock_guard lock(WriteMutex);
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) return Fail("cannot write", file, ec.value());
  }
  Descriptor fileLock = LockBeside(target);
  if (fileLock.Get() < 0) return false;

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
    std::optional<std::string> data = ReadWholeFile(target, error);
    if (!data) return Fail("cannot read", target, error);
    text = std::move(*data);
  } else if (errno != ENOENT) {
    return Fail("cannot write", target, errno);
  }

  for (const auto* entry : accepted)
    text = *WriteProfileString(text, section, entry->first, entry->second);
  return ReplaceFile(target, text, mode) && accepted.size() == keys.size();
}

}  // namespace korvane
