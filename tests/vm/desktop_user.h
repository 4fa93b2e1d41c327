// The VM's desktop user (uid and gid 1000), for the checks that run a desktop (sway, its clients)
// as a user would rather than as root.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvane {

// A process of the desktop user in a session of its own, with this environment, its output (and
// errors) into a file.
inline pid_t SpawnAsDesktopUser(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                const std::filesystem::path& output) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(out, 1);
  dup2(out, 2);
  const gid_t group = 1000;
  if (setgroups(1, &group) != 0 || setgid(1000) != 0 || setuid(1000) != 0) _exit(126);
  std::vector<char*> args, vars;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  args.push_back(nullptr);
  vars.push_back(nullptr);
  execve(args[0], args.data(), vars.data());
  _exit(127);
}

// The desktop user's home (with sway's config folder) and runtime folder (0700), owned by it.
inline void MakeDesktopUserFolders(const std::filesystem::path& home, const std::filesystem::path& runtime) {
  for (const auto& dir : {home, home / ".config", home / ".config/sway", runtime.parent_path(), runtime}) {
    std::filesystem::create_directories(dir);
    if (dir != runtime.parent_path()) {
      ASSERT_EQ(chown(dir.c_str(), 1000, 1000), 0) << dir;
    }
  }
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
}

}  // namespace korvane
