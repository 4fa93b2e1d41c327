#!/bin/sh
# with_xvfb.sh COMMAND [ARG...]: runs COMMAND with DISPLAY set to an X server (Xvfb) of its own and
# exits with COMMAND's status. The server chooses a free display number itself (-displayfd), so
# tests that run at the same time never meet on one server (xvfb-run -a can hand two of them the
# same number); -noreset keeps it from resetting whenever its last client goes.
dir=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$dir/display" 2>"$dir/log" &
server=$!
# The number arrives, with its newline, once the server accepts connections.
tries=0
until grep -q . "$dir/display" 2>/dev/null && [ "$(wc -l <"$dir/display")" -ge 1 ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
  fi
  sleep 0.05
done
DISPLAY=:$(head -n 1 "$dir/display")
export DISPLAY
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
