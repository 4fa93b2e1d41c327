// Finding the mouse among the HID interfaces and following its removal and return.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/hid.h"
#include "platform/translatable_text.h"

namespace korvane {

// The search examines the interfaces at indices 0..99 and no more.
constexpr int MaxInterfaceIndex = 100;

// Start-up's message when the search finds no mouse.
constexpr std::string_view InsertMouseMessage = KORVANE_TEXT("korvane", "请插入【Korva】USB鼠标");

// Searches HidSystem for the mouse: clears DevicePresent for every interface examined, sets it
// and DevicePath for each interface of the mouse (registering for change notifications each
// time), opens the 0xFF00/1 collection for reading and the 0xFF01/1 collection for writing, and
// stops once both were opened in this search (a failed open counts). Returns DevicePresent.
// Window thread.
std::uint8_t FindMouse();

// The handler of HID change notifications, window thread. A removal counts only when its path
// equals DevicePath without regard to case: it clears DevicePresent, removes the tray icon and
// destroys the main window (no close report, the pointer speed stays). Any arrival while
// DevicePresent is 0 searches again, since a replugged mouse shows up on a new node. Always true.
bool OnDeviceChange(const HidChange& change);

}  // namespace korvane
