#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korvane need.
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libudev-dev libsystemd-dev libevdev-dev dbus-daemon libx11-dev libxtst-dev libxi-dev libglib2.0-dev xvfb xauth
  # The focused application on X11: our own xcb connection; on wlroots compositors a Wayland
  # connection of our own (libwayland-client, and wayland-scanner for the protocol's code).
  libxcb1-dev libwayland-dev
  # GNOME's pointer speed is tested against the real schema, dconf's service and gsettings.
  gsettings-desktop-schemas dconf-service dconf-gsettings-backend libglib2.0-bin
  xdotool trayer openbox
  qt6-base-dev
  # The English catalogue is compiled with Qt's linguist tools; Qt's own Chinese texts (file
  # dialogs, message box buttons) come from its shipped catalogues; the Chinese skin needs a CJK font.
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n fonts-wqy-microhei
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream lintian libxml2-utils
)
# The real desktops the tests run headless, without their recommends (those pull in whole
# desktops): KWin (about 40 MB) and GNOME Shell with native Wayland clients (weston's,
# gnome-calculator, zenity, foot) and xterm through Xwayland; gjs for our extension for GNOME 45
# and later; sway and weston for wlroots' window list (weston offers none); Xfce's window manager
# and panel for the window's way back from the tray; a real notification daemon for the
# program's notifications.
desktop_packages=(
  kwin-wayland weston xwayland xterm sway foot
  gnome-shell gnome-calculator zenity gjs
  xfwm4 xfce4-panel
  dunst
)

missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}
mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_desktop < <(missing "${desktop_packages[@]}")
if ((${#missing_packages[@]} + ${#missing_desktop[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  ((${#missing_packages[@]} == 0)) || $sudo apt-get install -y -qq "${missing_packages[@]}"
  ((${#missing_desktop[@]} == 0)) || $sudo apt-get install -y -qq --no-install-recommends "${missing_desktop[@]}"
fi
