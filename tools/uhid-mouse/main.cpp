// uhid-mouse: the emulated mouse as a kernel HID device, driven by commands on standard input.
//
//   uhid-mouse [--shape two|one] [--product 0xPPPP] [--pair VVVV:PPPP]
//
// --pair gives the mouse another identity pair (hexadecimal), as a mouse whose firmware reports a
// pair of its own would have; --product changes the product alone.
// Plugs the mouse in, prints "ready", then takes one command a line:
//   press N | release N        a press or release of the button with hardware index N
//   burst C N [MS]             C presses of the button with hardware index N, each released
//                              after MS and followed by the next press after MS (default 10)
//   pointer HZ                 pointer reports at HZ from now on (--shape one); pointer 0 ends
//                              them and prints "sent N", the number of pointer reports sent
//   unplug | plug              take the mouse away and bring it back
//   wait-reports N [MS]        wait until N feature reports have arrived (default 5000 ms)
//   reports                    print every feature report taken so far, one a line in hex
//   firmware                   print what the firmware keeps
//   quit                       unplug and end (so does the end of the input)
// Each command answers with one line "ok", "failed" or "error: ..." after what it prints.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "device/mouse_model.h"
#include "uhid_mouse.h"

namespace {

bool ParseNumber(const std::string& text, unsigned& value) {
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
  return ec == std::errc() && end == last && first != last;
}

std::string Hex(const korvane::Report& report) {
  std::string line;
  char byte[4];
  for (std::uint8_t b : report) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    if (!line.empty()) line += ' ';
    line += byte;
  }
  return line;
}

int Usage(const std::string& why) {
  std::cerr << "uhid-mouse: " << why << " (usage: uhid-mouse [--shape two|one] [--product 0xPPPP] [--pair VVVV:PPPP])\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  korvane::UhidMouseOptions options{korvane::UhidShape::TwoInterfaces, korvane::SupportedMouse.identity.VendorID, korvane::SupportedMouse.identity.ProductID};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    unsigned value = 0;
    if (arg == "--shape" && i + 1 < argc) {
      const std::string shape = argv[++i];
      if (shape != "two" && shape != "one") return Usage("unknown shape " + shape);
      options.shape = shape == "one" ? korvane::UhidShape::OneInterface : korvane::UhidShape::TwoInterfaces;
    } else if (arg == "--product" && i + 1 < argc && ParseNumber(argv[i + 1], value) && value <= 0xFFFF) {
      options.product = static_cast<std::uint16_t>(value);
      ++i;
    } else if (arg == "--pair" && i + 1 < argc) {
      const std::string pair = argv[++i];
      const std::size_t colon = pair.find(':');
      unsigned vendor = 0, product = 0;
      if (colon == std::string::npos || !ParseNumber("0x" + pair.substr(0, colon), vendor) ||
          !ParseNumber("0x" + pair.substr(colon + 1), product) || vendor > 0xFFFF || product > 0xFFFF)
        return Usage("bad pair " + pair);
      options.vendor = static_cast<std::uint16_t>(vendor);
      options.product = static_cast<std::uint16_t>(product);
    } else {
      return Usage("bad argument " + arg);
    }
  }

  korvane::UhidMouse mouse(options);
  if (!mouse.Plug()) {
    std::cerr << "uhid-mouse: cannot create the mouse through /dev/uhid\n";
    return 1;
  }
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, a, b, c;
    words >> command >> a >> b >> c;
    unsigned n = 0, ms = 5000, count = 0;
    bool ok = true;
    if (command.empty()) continue;
    if ((command == "press" || command == "release") && ParseNumber(a, n) && n <= 255) {
      ok = command == "press" ? mouse.Press(static_cast<std::uint8_t>(n)) : mouse.Release(static_cast<std::uint8_t>(n));
    } else if (command == "burst" && ParseNumber(a, count) && ParseNumber(b, n) && n <= 255 &&
               (c.empty() || ParseNumber(c, ms))) {
      if (c.empty()) ms = 10;
      ok = mouse.PressBurst(static_cast<std::uint8_t>(n), static_cast<int>(count), std::chrono::milliseconds(ms));
    } else if (command == "pointer" && ParseNumber(a, n)) {
      if (n == 0) std::cout << "sent " << mouse.StopPointerStream() << "\n";
      else ok = mouse.StartPointerStream(static_cast<int>(n));
    } else if (command == "unplug") {
      mouse.Unplug();
    } else if (command == "plug") {
      ok = mouse.Plug();
    } else if (command == "wait-reports" && ParseNumber(a, n) && (b.empty() || ParseNumber(b, ms))) {
      ok = mouse.WaitForFeatureReports(n, std::chrono::milliseconds(ms));
    } else if (command == "reports") {
      for (const korvane::Report& report : mouse.FeatureReports()) std::cout << Hex(report) << "\n";
    } else if (command == "firmware") {
      const korvane::EmulatedFirmware f = mouse.Firmware();
      std::cout << "map";
      for (int i = 1; i <= 8; ++i) std::cout << ' ' << int(f.buttonMap[i]);
      std::cout << "\nwheel " << int(f.wheel) << "\ndpi level " << int(f.dpiLevel) << " step " << int(f.dpiStep)
                << "\nled " << int(f.ledMode) << "\nclosed " << f.closed << "\nawaiting " << f.awaitingConfirmation << "\n";
    } else if (command == "quit") {
      break;
    } else {
      std::cout << "error: unknown command: " << line << std::endl;
      continue;
    }
    std::cout << (ok ? "ok" : "failed") << std::endl;
  }
  return 0;
}
