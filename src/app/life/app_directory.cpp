/*
 * Resolves the running executable's folder through /proc, turning a failed read into an empty path
 * without throwing.
 */
#include "app/life/app_directory.h"

#include <system_error>

namespace korvane {

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path();
}

}  // namespace korvane
