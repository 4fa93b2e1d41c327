// The monitor's handling of one input report, from any state of the flags it looks at: a code
// becomes pending only when nothing is pending and only a press code (above 0xF0) does; the
// pending code is never changed while one is pending; only the confirmation report (ID 6, code
// 0) outside the driver's run starts it again.
//
// Input: DriverRunning, HostFunctionPending, PendingHostCode, MacroMode, then the report.
#include <cstdint>
#include <span>

#include "check.h"
#include "device/driver.h"
#include "profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  if (size < 4) return 0;
  Driver driver;
  driver.DriverRunning = data[0] & 1;
  driver.HostFunctionPending = (data[0] >> 1) & 1;
  driver.PendingHostCode = data[1];
  Profile inMouse;
  inMouse.MacroMode = data[2] & 3;
  driver.MouseProfile.Record(1, inMouse);
  driver.PendingMacroMode = (data[2] >> 2) & 1;
  driver.MacroStopRequest = 0;
  const std::span<const std::uint8_t> report(data + 3, size - 3);

  const std::int32_t running = driver.DriverRunning, pending = driver.HostFunctionPending;
  const std::uint8_t code = driver.PendingHostCode;
  driver.HandleInputReport(SupportedMouse, report);

  const std::uint8_t id = report.size() > 0 ? report[0] : 0;
  const std::uint8_t reported = report.size() > 1 ? report[1] : 0;
  if (pending == 1) {
    FUZZ_CHECK(driver.HostFunctionPending == 1);
    FUZZ_CHECK(driver.PendingHostCode == code);
  } else if (driver.HostFunctionPending == 1) {
    FUZZ_CHECK(running == 1);
    FUZZ_CHECK(reported > 0xF0);
    FUZZ_CHECK(driver.PendingHostCode == reported);
  } else {
    FUZZ_CHECK(driver.PendingHostCode == code);
  }
  if (running == 0) FUZZ_CHECK((driver.DriverRunning == 1) == (id == SupportedMouse.inputReportId && reported == 0));
  else FUZZ_CHECK(driver.DriverRunning == 1);
  return 0;
}
