#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korvane need.
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libudev-dev libsystemd-dev libevdev-dev dbus-daemon libx11-dev libxtst-dev libxi-dev libglib2.0-dev xvfb xauth
  # The focused application on X11: our own xcb connection.
  libxcb1-dev
  # GNOME's pointer speed is tested against the real schema, dconf's service and gsettings.
  gsettings-desktop-schemas dconf-service dconf-gsettings-backend libglib2.0-bin
  xdotool trayer openbox
  qt6-base-dev
  # The English catalogue is compiled with Qt's linguist tools; Qt's own Chinese texts (file
  # dialogs, message box buttons) come from its shipped catalogues; the Chinese skin needs a CJK font.
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n fonts-wqy-microhei
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream lintian
)

# Wayland compositors the tests run for real, and the clients they put in front (their
# recommends would pull in whole desktops): wlroots' window list is a Wayland protocol of our own
# connection (libwayland-client, wayland-scanner).
bare_packages=(libwayland-dev sway foot weston
  # a real notification daemon for the tests of the program's notifications
  dunst)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
bare_missing=()
for p in "${bare_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || bare_missing+=("$p")
done
if ((${#missing[@]} + ${#bare_missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  if ((${#missing[@]})); then $sudo apt-get install -y -qq "${missing[@]}"; fi
  if ((${#bare_missing[@]})); then $sudo apt-get install -y -qq --no-install-recommends "${bare_missing[@]}"; fi
fi
