#!/bin/sh
# command_line.sh PROGRAM: --help, -h and --version print and end with status 0, an unknown option
# is named and ends with status 2; none of them makes a file, opens a device or needs a display.
# The program runs alone in a folder of its own (the installed layout: its data in
# $XDG_CONFIG_HOME/korvane, kept empty here), without DISPLAY or a session bus.
program=$(readlink -f "$1")
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/config" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/bin/"

status=0
# holds FILE PATTERN: FILE has a line matching PATTERN; "-": FILE is empty.
holds() {
  if [ "$2" = - ]; then [ ! -s "$1" ]; else grep -q -e "$2" "$1"; fi
}

# run EXPECTED-STATUS STDOUT-PATTERN STDERR-PATTERN ARGUMENT...
run() {
  expected=$1 out=$2 err=$3
  shift 3
  env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    TMPDIR="$work/runtime" "$work/bin/$name" "$@" >"$work/out" 2>"$work/err"
  code=$?
  if [ "$code" -ne "$expected" ]; then echo "$name $*: exit status $code, not $expected"; status=1; fi
  if ! holds "$work/out" "$out"; then echo "$name $*: stdout lacks '$out':"; cat "$work/out"; status=1; fi
  if ! holds "$work/err" "$err"; then echo "$name $*: stderr lacks '$err':"; cat "$work/err"; status=1; fi
  left=$(cd "$work" && find config home runtime bin -mindepth 1 ! -path "bin/$name")
  if [ -n "$left" ]; then echo "$name $*: made $left"; status=1; fi
}

run 0 "^Usage: $name" - --help
run 0 "^Usage: $name" - -h
run 0 "^$name [0-9]" - --version
# A later --help still helps: the user asked what the options are.
run 0 "^Usage: $name" - --bogus --help
run 2 - "^$name: unknown option '--bogus'" --bogus
run 2 - "^$name: unknown option 'profile'" profile
if [ "$name" = korvane-demo ]; then
  run 2 - "^$name: unknown option '--hidden'" --hidden
fi
exit $status
