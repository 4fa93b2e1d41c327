#!/bin/sh
# first_start.sh PROGRAM: a first start of PROGRAM (korvane-demo) in a folder of its own beside the
# build's skins/ and nothing else, once in English and once in Chinese. Each makes config.ini and
# Macro.dat from the skin of its language (skins/en/ for English, skins/ for Chinese) and shows
# its window with no message box: a first start is told nothing about files it made itself.
#
# Run under an X server of its own (tests/support/with_xvfb.sh).
program=$(readlink -f "$1")
skins=$(dirname "$program")/skins
work=$(mktemp -d)
demo_pid=
trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

# The visible windows titled Korvane (the main window and any message box: both have that title),
# each as "WIDTH" on a line.
korvane_windows() {
  for w in $(xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p'
  done
}

# first_start NAME LANGUAGE-VARIABLES SKIN: PROGRAM started in an empty folder with the given
# language variables; SKIN is the skin folder whose templates it must have used.
first_start() {
  folder=$work/$1
  mkdir -p "$folder/run"
  chmod 700 "$folder/run"
  cp "$program" "$folder/"
  ln -s "$skins" "$folder/skins"
  # shellcheck disable=SC2086
  env -u LC_ALL -u LC_MESSAGES -u LANG -u KORVANE_LANGUAGE -u WAYLAND_DISPLAY $2 HOME="$folder" \
    TMPDIR="$folder/run" XDG_RUNTIME_DIR="$folder/run" QT_QPA_PLATFORM=xcb \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/run/no-bus" \
    "$folder/$(basename "$program")" >"$folder/log" 2>&1 &
  demo_pid=$!
  # The main window (over 600 px wide; a message box is narrower) shows once start-up is done. A
  # message box of the start-up comes before it: it is seen there, or beside the window.
  shown=0
  for _ in $(seq 600); do
    widths=$(korvane_windows)
    if printf '%s\n' "$widths" | awk '$1 > 600 { found = 1 } END { exit !found }'; then
      shown=1
      break
    fi
    if printf '%s\n' "$widths" | awk 'NF && $1 <= 600 { found = 1 } END { exit !found }'; then
      break
    fi
    sleep 0.1
  done
  [ "$shown" -eq 1 ] || fail "$1: a message box came before the window (or no window in a minute)"
  count=$(korvane_windows | grep -c .)
  [ "$count" -eq 1 ] || fail "$1: $count windows titled Korvane, a message box beside the window"
  cmp -s "$folder/Macro.dat" "$3/defMacro.dat" || fail "$1: Macro.dat is not $3/defMacro.dat"
  # The template, and after it the profile the start-up sent to the mouse.
  cmp -s -n "$(wc -c <"$3/config.ini")" "$folder/config.ini" "$3/config.ini" ||
    fail "$1: config.ini is not made from $3/config.ini"
  kill "$demo_pid"
  wait "$demo_pid" 2>/dev/null
  demo_pid=
  [ "$failed" -eq 0 ] || cat "$folder/log"
}

first_start english "LANG=en_US.UTF-8" "$skins/en"
first_start chinese "LANG=zh_CN.UTF-8" "$skins"
exit $failed
