// The recording double of the shell actions.
#include "platform/shell/shell_actions.h"

namespace korvane {

bool RecordingShellActions::Start(const ArgumentVector& argv) {
  std::lock_guard lock(mutex_);
  calls_.push_back(argv);
  // The vector is recorded before this check, so a failed start also shows up in Calls().
  return !argv.empty() && !missing_.contains(argv[0]);
}

int RecordingShellActions::Run(const ArgumentVector& argv) {
  std::lock_guard lock(mutex_);
  calls_.push_back(argv);
  // Missing wins over a configured status: a program given both SetMissing and SetExitStatus 3
  // yields -1, not 3.
  if (argv.empty() || missing_.contains(argv[0])) return -1;
  auto it = exitStatus_.find(argv[0]);
  return it == exitStatus_.end() ? 0 : it->second;
}

// Returns a copy made under the lock, so a caller can walk it while other threads go on recording.
std::vector<ArgumentVector> RecordingShellActions::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingShellActions::SetMissing(const std::string& program) {
  std::lock_guard lock(mutex_);
  missing_.insert(program);
}

void RecordingShellActions::SetExitStatus(const std::string& program, int status) {
  std::lock_guard lock(mutex_);
  exitStatus_[program] = status;
}

}  // namespace korvane
