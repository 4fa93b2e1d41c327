#!/bin/sh
# korvanectl apply takes the pointer speed of the session it runs in, as the program does: the X11
# backend in an X11 session, KWin's setting under Wayland on KDE Plasma, none on another Wayland
# desktop, each said in its log line. device.ini names a pair no device has, so no mouse here is
# written to and the search looks for that pair. korvanectl runs from a folder of its own (its
# config.ini and device.ini there), with no display or session bus to reach.
tool=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$tool" "$work/korvanectl"
ln -s "$(dirname "$tool")/skins" "$work/skins"
printf '[Device]\r\nVendorID=fffe\r\nProductID=fffd\r\n' > "$work/device.ini"
failed=0

# apply_in WANTED-LINE ENVIRONMENT...: status 1, no mouse (fffe:fffd), and WANTED-LINE on stderr.
apply_in() {
  want=$1
  shift
  env -i PATH="$PATH" HOME="$work" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" "$@" \
    "$work/korvanectl" apply >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "korvanectl apply in $*: status $status (want 1)"
    failed=1
  fi
  if ! grep -q 'no mouse to write to' "$work/err"; then
    echo "korvanectl apply in $*: found a mouse for fffe:fffd"
    failed=1
  fi
  if ! grep -qF "$want" "$work/err"; then
    echo "korvanectl apply in $*: no line with \"$want\""
    failed=1
  fi
  if [ "$failed" -ne 0 ]; then cat "$work/err"; fi
}

apply_in 'cannot open the display for the pointer speed :none' XDG_SESSION_TYPE=x11 DISPLAY=:none
apply_in 'cannot connect to the session bus' \
  XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE WAYLAND_DISPLAY=wayland-none DISPLAY=:none
apply_in 'not applied: no way to change it in this session (wayland, sway)' \
  XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway WAYLAND_DISPLAY=wayland-none DISPLAY=:none
exit $failed
