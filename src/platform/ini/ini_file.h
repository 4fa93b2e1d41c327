// Private-profile (INI) files: the Windows profile-string functions over a file, with the reading
// and editing rules of ini_text.h.
//
// Reading takes the whole file once (ReadIniFile) and never writes; a missing file reads as empty.
// Only a regular file of at most MaxIniFileSize bytes is taken, opened without waiting
// (O_NONBLOCK), so that a FIFO, a device such as /dev/zero or a huge file chosen by mistake can
// neither block nor exhaust the program: such a file is refused, logged, and left untouched.
//
// Writing is read, edit, replace:
//   - the file is replaced atomically: a temporary file in the same folder, flushed to the disk,
//     renamed over the target, then the folder flushed, so a crash, a kill or a power cut never
//     leaves a truncated file; a write into a missing folder fails and changes nothing;
//   - the temporary file gets the mode of the file it replaces; a new file is created 0600 (the
//     settings and recorded keystrokes are the user's alone);
//   - a file that is read-only (not writable by us, or without any write permission bit, like the
//     read-only attribute on Windows) is never replaced: the write fails;
//   - a file that cannot be read whole (refused as above, an I/O error, no memory) is never
//     replaced: the write fails;
//   - writers are serialised within the process (a mutex) and between processes (flock on the
//     file's folder, held from the read to the rename), so korvane, korvane-demo and korvanectl
//     sharing one folder never lose each other's keys, and nothing is left beside the file;
//   - every failed write is logged with its file and errno.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/translatable_text.h"

namespace korvane {

// config.ini and device.ini hold a few kB and a Macro.dat of twelve macros about 40 kB; a larger
// file is no file of ours.
constexpr std::size_t MaxIniFileSize = 1024 * 1024;

enum class IniRead { Read, Missing, Failed };

// The whole of file in text. Missing: no such file (text empty, nothing logged). Failed: error
// holds the errno (EFBIG over MaxIniFileSize, EINVAL not a regular file, ENOMEM, or what the
// system gave) and one line was logged; text is empty.
IniRead ReadIniFile(const std::filesystem::path& file, std::string& text, int& error);

// The writers' lock of file's folder, taken by every write and by whoever checks a file before
// replacing it. Held while the object lives; Held() is false (and the failure logged) when the
// lock could not be taken.
class IniFileLock {
 public:
  explicit IniFileLock(const std::filesystem::path& file);
  IniFileLock(const IniFileLock&) = delete;
  IniFileLock& operator=(const IniFileLock&) = delete;
  ~IniFileLock();
  bool Held() const { return held_; }

 private:
  std::unique_lock<std::mutex> process_;
  int folder_ = -1;
  bool held_ = false;
};

// Replaces file with text atomically, as a write does (mode kept, a new file 0600). The caller
// holds an IniFileLock of it. False after one logged line when nothing was replaced.
bool ReplaceIniFile(const std::filesystem::path& file, std::string_view text);

// Why this thread's last failed write failed, for telling the user: the errno of the last write,
// lock or flush that failed (also through FailIniWrite); 0 when the last failure was a refusal
// the system has no errno for (a key that could not be read back, RefuseIniWrite). A write that
// succeeds leaves it as it was: read it after a write that returned false.
int LastIniWriteError();
// A failure handed from the thread that wrote to the one that tells the user (the profile switch
// writes on its own thread): LastIniWriteError on this thread becomes error.
void HandOverIniWriteError(int error);
// What the box says when there is no errno to name: "the reason is in the log".
inline constexpr char WriteReasonInLogText[] = KORVANE_TEXT("korvane", "原因见日志");

// For writers of settings files that refuse a write themselves (apps.ini): logs "cannot write
// FILE: reason (errno N)" (FailIniWrite) or "refused to write WHY to FILE" (RefuseIniWrite) and
// keeps the reason as LastIniWriteError. FailIniWrite returns false.
bool FailIniWrite(const std::filesystem::path& file, int error);
void RefuseIniWrite(std::string_view why, const std::filesystem::path& file);

// Whether a new file can be made in folder, tried with a temporary file that is removed at once
// (so also a read-only file system, a full quota or a missing folder show): 0, or the errno.
int FolderWriteError(const std::filesystem::path& folder);

// Puts at most size - 1 characters of the value (or of def) into buffer, as the fixed buffer of
// the Windows call would hold them before its NUL, and returns the number of characters put there.
// size 0 puts nothing and returns 0. A missing file, or one that cannot be read, gives the default.
// Reads the file for each call: to read several keys, read the file once with ReadIniFile and use
// GetProfileString on its text.
std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, std::string& buffer, std::size_t size,
                                    const std::filesystem::path& file);

// Sets one key, creating file, section and key as needed. Returns false when nothing was written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

// Sets several keys of one section in one replacement of the file: the file ends as the same
// writes one by one would leave it, and a reader sees the section before or after, never half
// written. A refused key is logged and skipped. Returns false when some key was not written.
bool WritePrivateProfileStrings(std::string_view section,
                                std::span<const std::pair<std::string, std::string>> keys,
                                const std::filesystem::path& file);

}  // namespace korvane
