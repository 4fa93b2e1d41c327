#!/bin/sh
# korvanectl says on stderr, in one line and with status 1, when it found nothing to work on;
# its standard output keeps its format.
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
# expect STATUS STDOUT-FILE ARGS...: the status, one stderr line when the status is 1, and the
# standard output given.
expect() {
  want=$1
  out=$2
  shift 2
  "$tool" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  lines=$(wc -l < "$dir/err")
  if [ "$status" -ne "$want" ]; then
    echo "korvanectl $*: status $status (want $want)"
    failed=1
  elif [ "$want" -eq 1 ] && [ "$lines" -ne 1 ]; then
    echo "korvanectl $*: $lines stderr lines (want 1)"
    failed=1
  fi
  if ! cmp -s "$dir/out" "$out"; then
    echo "korvanectl $*: standard output differs from $out"
    failed=1
  fi
}

: > "$dir/empty"
printf '[Macros]\r\nmacroNum=0\r\n0=065000000\r\n' > "$dir/none.dat"
printf '[Init]\r\nCurConfig=1\r\n' > "$dir/config.ini"
expect 1 "$dir/empty" macros "$dir/none.dat"
expect 1 "$dir/empty" macros "$dir/config.ini"
expect 1 "$dir/empty" macros "$dir/empty"
# Nothing is written over OUT.
printf 'kept' > "$dir/out.dat"
printf 'kept' > "$dir/kept"
expect 1 "$dir/empty" macros resave "$dir/config.ini" "$dir/out.dat"
if ! cmp -s "$dir/out.dat" "$dir/kept"; then
  echo "korvanectl macros resave of a file without macros wrote its output"
  failed=1
fi
# A file that cannot be written says so.
printf '[Macros]\r\nmacroNum=1\r\n0=065\r\n' > "$dir/one.dat"
expect 1 "$dir/empty" macros resave "$dir/one.dat" "$dir/missing/out.dat"

# list on the hidraw nodes of this machine: without the mouse plugged in it lists whatever else
# is there, with neither mark, and says that it found no mouse.
mouse=0
for uevent in /sys/class/hidraw/*/device/uevent; do
  grep -qi '^HID_ID=[0-9a-f]*:00001209:00000001$' "$uevent" 2>/dev/null && mouse=1
done
"$tool" list >"$dir/out" 2>"$dir/all"
status=$?
# The line on input injection (a machine with neither uinput nor an X display) is not about the
# mouse, and comes at most once.
grep -v ': host functions cannot inject input: ' "$dir/all" > "$dir/err"
if [ "$(grep -c ': host functions cannot inject input: ' "$dir/all")" -gt 1 ]; then
  echo "korvanectl list said more than once that host functions cannot inject input"
  failed=1
fi
if [ "$mouse" -eq 0 ]; then
  if [ "$status" -ne 1 ] || [ "$(wc -l < "$dir/err")" -ne 1 ]; then
    echo "korvanectl list without the mouse: status $status, $(wc -l < "$dir/err") stderr lines (want 1 and 1)"
    failed=1
  fi
  if grep -q ' read$\| write$' "$dir/out"; then
    echo "korvanectl list without the mouse marked an interface"
    failed=1
  fi
elif [ "$status" -ne 0 ]; then
  echo "korvanectl list with the mouse plugged in: status $status (want 0)"
  failed=1
fi
exit $failed
