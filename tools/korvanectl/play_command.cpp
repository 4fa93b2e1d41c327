// korvanectl play [--backend uinput|xtest] FILE INDEX
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <optional>
#include <system_error>
#include <thread>

#include "commands.h"
#include "device/worker_threads.h"
#include "executor/function_executor.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "services/real_services.h"

namespace korvanectl {
namespace {

constexpr std::string_view PlayUsage = "usage: korvanectl play [--backend uinput|xtest] FILE INDEX";

// Plays on a thread of its own while this one waits for the end of the macro or for SIGTERM or
// SIGINT; a signal cuts the macro's pause short, and the injector, closed after the macro, lets go
// of the keys the macro still held. Returns the exit status: 0, or 128 + the signal.
int PlayUntilDoneOrSignalled(korvane::Driver& driver, int index) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT, SIGUSR1}) sigaddset(&signals, s);
  // Blocked before the player starts, so that it inherits the mask and only sigwait takes them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const pthread_t waiter = pthread_self();
  std::thread player([&driver, index, waiter] {
    korvane::PlayMacro(driver, index);
    pthread_kill(waiter, SIGUSR1);
  });
  int caught = 0;
  sigwait(&signals, &caught);
  if (caught != SIGUSR1) driver.workers.Stop();
  player.join();
  return caught == SIGUSR1 ? 0 : 128 + caught;
}

}  // namespace

// Plays the macro as a press of its button would, through the input backend the program would
// choose (or the one given). The hold mode is off here, so the macro's own repeat setting counts.
int PlayCommand(Args args) {
  std::optional<korvane::InputBackend> only;
  if (args.size() >= 2 && args[0] == "--backend") {
    only = korvane::InputBackendNamed(args[1]);
    if (!only) return UsageError(PlayUsage);
    args = args.subspan(2);
  }
  if (args.size() != 2) return UsageError(PlayUsage);
  std::filesystem::path file(args[0]);
  int index = 0;
  if (!ParseInt(args[1], 0, korvane::MacroSlotCount - 1, index))
    return UsageError("play: INDEX must be a macro 0.." + std::to_string(korvane::MacroSlotCount - 1));
  if (!ReadSettingsFile("play", file)) return 1;
  korvane::MacroPageState page;  // no window shows the page: only the table is used
  korvane::LoadMacroFile(page, file);
  if (index >= korvane::MacroCount)
    return NothingToWorkOn("play: " + file.string() + " has no macro " + std::to_string(index));

  // Without a backend the choice has said why, in one line.
  korvane::ServiceNeeds needs;
  needs.input = true;
  needs.onlyInput = only;
  korvane::RealServices services = korvane::OpenRealServices(korvane::SessionFromEnvironment(), needs);
  if (services.inputBackend == korvane::InputBackend::NoBackend) return 1;
  korvane::Driver driver({.injector = services.injector.get()});
  return PlayUntilDoneOrSignalled(driver, index);
}

}  // namespace korvanectl
