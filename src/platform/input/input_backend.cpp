// The choice of the input injector's backend at start: uinput reaches every program of every
// desktop, XTest only the programs of an X display (under Wayland only those in Xwayland).
#include <cstring>

#include "platform/input/input_injector.h"
#include "platform/log.h"

namespace korvane {
namespace {

constexpr std::string_view CannotInject = "host functions cannot inject input: ";

InputBackendChoice NoBackendBecause(std::string_view why) {
  return {InputBackend::NoBackend, std::string(CannotInject) + std::string(why)};
}

std::string UinputProblem(int error) {
  char buffer[128];
  // GNU strerror_r returns the text, which may or may not be in buffer.
  return std::string(UinputPath) + ": " + strerror_r(error, buffer, sizeof buffer) + " (errno " +
         std::to_string(error) + ")";
}

}  // namespace

std::string_view InputBackendName(InputBackend backend) {
  switch (backend) {
    case InputBackend::Uinput: return "uinput";
    case InputBackend::XTest: return "xtest";
    case InputBackend::NoBackend: break;
  }
  return "none";
}

std::optional<InputBackend> InputBackendNamed(std::string_view name) {
  for (InputBackend b : {InputBackend::Uinput, InputBackend::XTest})
    if (name == InputBackendName(b)) return b;
  return std::nullopt;
}

InputBackendChoice ChooseInputBackend(const InputBackendProbes& probes, std::optional<InputBackend> only) {
  std::string problems;
  if (only != InputBackend::XTest) {
    const int error = probes.uinputOpenError();
    if (error == 0) return {InputBackend::Uinput, {}};
    problems = UinputProblem(error);
  }
  if (only != InputBackend::Uinput) {
    const std::string problem = probes.xtestProblem();
    if (problem.empty()) return {InputBackend::XTest, {}};
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return NoBackendBecause(problems);
}

InputBackendOpened OpenInputBackend(std::optional<InputBackend> only, const InputBackendProbes& probes) {
  InputBackendChoice choice = ChooseInputBackend(probes, only);
  if (choice.backend == InputBackend::Uinput) {
    if (std::unique_ptr<InputInjector> injector = OpenUinputInjector())
      return {std::move(injector), InputBackend::Uinput, {}};
    // The device could not be made (logged): XTest, unless uinput alone was asked for.
    choice = only == InputBackend::Uinput ? NoBackendBecause("no device made through " + std::string(UinputPath))
                                          : ChooseInputBackend(probes, InputBackend::XTest);
  }
  if (choice.backend == InputBackend::XTest) {
    if (std::unique_ptr<InputInjector> injector = OpenXTestInjector())
      return {std::move(injector), InputBackend::XTest, {}};
    choice = NoBackendBecause("the X display went away");
  }
  LogFailure(Fault::System, choice.whyNone, "");
  return {nullptr, InputBackend::NoBackend, choice.whyNone};
}

}  // namespace korvane
