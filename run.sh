#!/usr/bin/env bash
# Sets up, builds and starts Korvane: the program itself when the mouse is plugged in, otherwise
# korvane-demo, Korvane on an emulated mouse with a virtual-mouse panel beside its window to press
# the mouse's buttons, unplug it and read what it was sent.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target korvane-demo korvane korvanectl
bin=build/release/bin
program=$bin/korvane-demo
# The mouse's two vendor interfaces are marked "read" and "write" when they are present and this
# user may open them, "permission denied" when not (korvanectl then says on stderr how to fix it).
errors=$(mktemp)
listing=$("$bin/korvanectl" list 2>"$errors" || true)
hint=$(sed -n 's/^korvanectl: list: permission denied on [^:]*: //p' "$errors" | head -1)
rm -f "$errors"
if printf '%s\n' "$listing" | grep -q ' write$'; then
  echo "The mouse is plugged in: starting korvane."
  program=$bin/korvane
elif printf '%s\n' "$listing" | grep -q ' permission denied$'; then
  echo "The mouse is plugged in, but this user may not open it: starting korvane-demo on the emulated mouse."
  echo "To use the mouse: $hint."
else
  echo "No mouse plugged in: starting korvane-demo on the emulated mouse."
fi
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<MESSAGE

$(basename "$program") is built ($program),
but there is no display to show it on: DISPLAY is not set.
  - Run ./run.sh in a terminal of your desktop session (X11, or Wayland with Xwayland), or over
    ssh with X forwarding (ssh -X).
  - To see that it starts on a machine without a screen: xvfb-run -a ./run.sh (Ctrl+C ends it).
  - To look at the window without a screen:
      cmake --build build/release --target screenshots    # build/release/screenshots/*.png
MESSAGE
  exit 1
fi
exec "$program"
