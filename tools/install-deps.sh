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
# Xfce's window manager and panel, for the window's way back from the tray; their recommends would
# bring most of a desktop.
desktop_packages=(xfwm4 xfce4-panel)

missing_among() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

mapfile -t missing < <(missing_among "${packages[@]}")
mapfile -t missing_desktop < <(missing_among "${desktop_packages[@]}")
if ((${#missing[@]} + ${#missing_desktop[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  if ((${#missing[@]})); then $sudo apt-get install -y -qq "${missing[@]}"; fi
  if ((${#missing_desktop[@]})); then $sudo apt-get install -y -qq --no-install-recommends "${missing_desktop[@]}"; fi
fi
