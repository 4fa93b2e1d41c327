#!/bin/sh
# display_loss.sh PROGRAM: the X server going away under the running program ends it as a logout
# would: exit status 1, one log line naming the display, and no abort. The program runs from a
# copy of its folder (its own config.ini and Macro.dat) on a private Xvfb, with its own instance
# socket (TMPDIR).
program=$(readlink -f "$1")
work=$(mktemp -d)
xvfb=
korvane=
cleanup() {
  [ -n "$korvane" ] && kill -9 "$korvane" 2>/dev/null
  [ -n "$xvfb" ] && kill -9 "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/"
ln -s "$(dirname "$program")/skins" "$work/skins"
cp "$work/skins/defMacro.dat" "$work/Macro.dat"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
  sleep 0.05
done
display=:$(head -n1 "$work/display")

env -u WAYLAND_DISPLAY TMPDIR="$work" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
  "$work/$(basename "$program")" 2>"$work/err" &
korvane=$!
# Running: its window is on the server.
until DISPLAY="$display" xdotool search --name '^Korvane$' >/dev/null 2>&1; do
  kill -0 "$korvane" 2>/dev/null || { echo "the program ended before its window showed:"; cat "$work/err"; exit 1; }
  sleep 0.05
done

kill -9 "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=
wait "$korvane"
code=$?
korvane=

status=0
if grep -q "cannot start without" "$work/err"; then echo "the program did not start up"; status=1; fi
if [ "$code" -ne 1 ]; then echo "exit status $code, not 1"; status=1; fi
if [ "$(grep -c 'the display went away' "$work/err")" -ne 1 ]; then echo "not one line about the display"; status=1; fi
if ! grep 'the display went away' "$work/err" | grep -q "$display"; then echo "the line names no display"; status=1; fi
if grep -v 'the display went away' "$work/err" |
  grep -q -e 'terminate called' -e 'X11 connection broke' -e 'X connection to .* broken' -e 'fatal IO error'; then
  echo "an abort or a second account of the loss"
  status=1
fi
[ "$status" -eq 0 ] || cat "$work/err"
exit $status
