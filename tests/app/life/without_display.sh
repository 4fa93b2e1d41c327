#!/bin/sh
# without_display.sh PROGRAM: started without a usable display (none set, or one nobody serves),
# the program says so in one line on stderr and exits with status 1.
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
status=0
for display in none :4242; do
  if [ "$display" = none ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err"
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>"$err"
  fi
  code=$?
  lines=$(wc -l <"$err")
  if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "cannot open the display" "$err"; then
    echo "display $display: exit status $code, $lines lines on stderr:"
    cat "$err"
    status=1
  fi
done
exit $status
