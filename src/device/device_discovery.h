// Finding the mouse among the HID interfaces and following its removal and return: the driver's
// search (device/driver.h), whose members are described here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "device/mouse_model.h"
#include "platform/hid/hid.h"
#include "platform/translatable_text.h"

namespace korvane {

// The search examines the interfaces at indices 0..99 and no more.
constexpr int MaxInterfaceIndex = 100;

// Start-up's message when the search finds no mouse.
constexpr std::string_view InsertMouseMessage = KORVANE_TEXT("korvane", "请插入【Korva】USB鼠标");

// Start-up's message when the mouse was found but could not be opened (nobody gave this user the
// right to open its hidraw nodes): "The Korva USB mouse is plugged in but cannot be opened (no
// permission). Install the udev rule (korvanectl udev-rule shows it), then replug the mouse."
constexpr std::string_view UnopenableMouseMessage = KORVANE_TEXT(
    "korvane", "【Korva】USB鼠标已插入，但无法打开（没有权限）。请安装 udev 规则（korvanectl udev-rule 可显示），然后重新插拔鼠标。");

// The search matches every known model's identity pair unless an override is set.
// A mouse whose firmware reports another pair is pointed at by device.ini beside config.ini:
//   [Device]
//   VendorID=1209
//   ProductID=0001
// (hexadecimal, "0x" allowed). A file of its own rather than a section of config.ini: config.ini
// is the profiles' file, copied between machines and replaced by the factory settings when it
// holds no profile, while the pair belongs to this machine's mouse, like its udev rule. With an
// override the search matches that pair alone and drives it with today's mouse's layout.
//
// Driver::SearchedPairs: the pairs the search matches (the messages and the udev rule name them):
// the override's alone, or every known model's (SetSearchedModels).
//
// Driver::SetMouseIdentity sets (or, with nothing, clears) the override. Start-up, before the first
// search.

// The pair device.ini names; nothing when the file is absent or holds neither key. A file that
// names only one of the two, or a value that is not a 16-bit hexadecimal number, is logged and
// gives nothing: the built-in pair stays.
std::optional<HidAttributes> ReadIdentityOverride(const std::filesystem::path& file);

// Driver::SetSearchedModels: the models the search knows, MouseModels, or the shapes a test runs on
// (its own models, which the program does not drive). Set before a search, window thread; empty
// puts MouseModels back.

// Driver::FindMouse searches HidSystem for the mouse (the interfaces whose pair is a known model's,
// or the override's): clears DevicePresent for every interface examined, sets it and DevicePath for
// each interface of the mouse (registering for change notifications each time), opens the model's
// input collection for reading and its feature collection for writing, and stops once both were
// opened in this search (a failed open counts). The model of the first collection assigned is
// recorded in DeviceLink.Model before its handle; an interface of another model after it counts as
// no mouse's. Returns DevicePresent. Window thread.

// Driver::LinkedModelOrDefault: the model the link holds; today's mouse while no search found one
// (the colour page painted before a mouse was found).

// Driver::MouseOpened: true when the search found the mouse and opened both its collections; false
// when either open failed (most often a missing permission on its hidraw node).

// Driver::ReleaseMouse lets go of the mouse's two handles: a blocked read of the input monitor
// ends, and the nodes close once no thread uses them any more. DevicePresent and DevicePath stay,
// so a removal still counts. Window thread.

// Driver::OnDeviceChange, the handler of HID change notifications, window thread. A removal counts
// only when its path equals DevicePath without regard to case: it clears DevicePresent, removes the
// tray icon and destroys the main window (no close report, the pointer speed stays). Any arrival
// while DevicePresent is 0 searches again, since a replugged mouse shows up on a new node. Always
// true.

}  // namespace korvane
