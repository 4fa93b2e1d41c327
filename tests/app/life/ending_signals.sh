#!/bin/sh
# ending_signals.sh PROGRAM SIGNAL STAGE: SIGTERM or SIGINT ends the program with status 0 at the
# stage it is in, and nothing of start-up comes after:
#   macros-made  the message that a missing Macro.dat was made from the default macros (a first
#                start makes both files without a word, so config.ini is there)
#   no-mouse     korvane without a mouse, its message "Please plug in the Korva USB mouse."
#   window       korvane-demo with its window shown
# The program runs from a copy of its folder on a private Xvfb and a private session bus
# (dbus-run-session), in English; the wait for its end is bounded (60 s, far beyond what an end
# takes) so that a program that runs on fails the test.
program=$(readlink -f "$1")
name=$(basename "$program")
signal=$2
stage=$3
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -s "$work/pid" ] && kill -9 "$(cat "$work/pid")" 2>/dev/null
  [ -n "$xvfb" ] && kill -9 "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/program" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/program/"
ln -s "$(dirname "$program")/skins" "$work/program/skins"
# Data of its own, so that no message about making them comes first; no Macro.dat for its message.
cp "$work/program/skins/en/config.ini" "$work/program/"
if [ "$stage" != macros-made ]; then
  cp "$work/program/skins/en/defMacro.dat" "$work/program/Macro.dat"
fi

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
  sleep 0.05
done
display=:$(head -n1 "$work/display")

# The log line that comes with what the stage shows (a message box or the window, titled
# "Korvane").
case $stage in
  macros-made) shown='macro file .* made from' ;;
  no-mouse) shown='no mouse at start-up' ;;
  *) shown='the focused application is followed' ;;
esac

env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$display" QT_QPA_PLATFORM=xcb KORVANE_LANGUAGE=en \
  XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/runtime" \
  dbus-run-session -- sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/pid" "$work/program/$name" 2>"$work/err" &
session=$!
until [ -s "$work/pid" ] && grep -q "$shown" "$work/err" &&
  DISPLAY="$display" xdotool search --onlyvisible --name '^Korvane$' >/dev/null 2>&1; do
  kill -0 "$session" 2>/dev/null || { echo "$name ended before it showed its first window:"; cat "$work/err"; exit 1; }
  sleep 0.05
done

kill -s "$signal" "$(cat "$work/pid")"
waited=0
while kill -0 "$(cat "$work/pid")" 2>/dev/null; do
  if [ "$waited" -ge 1200 ]; then echo "$name still runs 60 s after SIG$signal"; cat "$work/err"; exit 1; fi
  sleep 0.05
  waited=$((waited + 1))
done
wait "$session"
code=$?
: >"$work/pid"
if [ "$code" -ne 0 ]; then echo "$name ended by SIG$signal with status $code, not 0"; cat "$work/err"; exit 1; fi
if [ "$stage" = macros-made ] && grep -q 'no mouse at start-up' "$work/err"; then
  echo "start-up went on after SIG$signal"
  cat "$work/err"
  exit 1
fi
exit 0
