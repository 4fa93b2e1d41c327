#include "platform/user_home.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace korvane {

std::filesystem::path UserHomeFolder(const char* home) {
  // A relative or empty HOME would put the user's files below whatever folder the program was
  // started in.
  if (home && std::filesystem::path(home).is_absolute()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      std::filesystem::path(found->pw_dir).is_absolute())
    return found->pw_dir;
  return "/";
}

}  // namespace korvane
