#!/bin/sh
# staged_first_start.sh BUILD-FOLDER [SCREENSHOT]: the installed korvane-demo on a private X server
# with a fresh home, in English. Its first start makes ~/.config/korvane/config.ini and Macro.dat
# from the installed templates of the English skin (skins/en/) and shows the window without a
# message box (a picture of it goes to SCREENSHOT when given); a
# profile chosen and applied in the window is still the current one after a restart; a second
# installation leaves the user's files as they are.
#
# Run under an X server of its own (tests/support/with_xvfb.sh): the program's X display is the
# one this script is given.
build=$1
screenshot=${2:-}
stage=$(mktemp -d)
demo_pid=
trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null; rm -rf "$stage"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

install_staged() {
  DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null || { echo "cmake --install failed"; exit 1; }
}
install_staged
skins=$stage/root/usr/share/korvane/skins
user=$stage/home/.config/korvane
mkdir -p "$stage/home" "$stage/tmp"
chmod 700 "$stage/tmp"

# The demo with this home; its single-instance socket in a folder of its own, so that another
# demo running on this machine is not the one asked to come back.
start_demo() {
  env -u XDG_CONFIG_HOME -u LC_ALL -u LC_MESSAGES -u KORVANE_LANGUAGE LANG=en_US.UTF-8 HOME="$stage/home" \
    TMPDIR="$stage/tmp" XDG_RUNTIME_DIR="$stage/tmp" "$stage/root/usr/bin/korvane-demo" >>"$stage/demo.log" 2>&1 &
  demo_pid=$!
  # The window shows once start-up is done.
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Korvane$' | head -1)
  [ -n "$window" ] || { cat "$stage/demo.log"; echo "the installed demo showed no window"; exit 1; }
}
stop_demo() {
  kill "$demo_pid"
  wait "$demo_pid" 2>/dev/null
  demo_pid=
}
# True when FILE holds the line LINE (config.ini has CRLF line ends).
has_line() {
  tr -d '\r' <"$1" 2>/dev/null | grep -qx "$2"
}
# Waits (up to SECONDS, default a minute) until FILE holds the line LINE.
wait_for_line() {
  for _ in $(seq "$((${3:-60} * 10))"); do
    has_line "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}

start_demo
[ -f "$user/config.ini" ] || fail "the first start made no $user/config.ini"
cmp -s "$user/Macro.dat" "$skins/en/defMacro.dat" || fail "Macro.dat is not the installed English default macros"
# The window and nothing else titled Korvane (a message box has that title too).
boxes=$(xdotool search --onlyvisible --name '^Korvane$' | grep -c .)
[ "$boxes" -eq 1 ] || fail "the first start showed $boxes windows titled Korvane: a message box beside the window"
has_line "$user/config.ini" 'CurConfig=1' || fail "config.ini does not start on profile 1"
# Nothing else in the user's folder beside the two files: writers lock the folder itself.
others=$(ls "$user" | grep -v -x -e config.ini -e Macro.dat)
[ -z "$others" ] || fail "the first start also made: $others"
if [ -n "$screenshot" ]; then
  if command -v xwd >/dev/null && command -v xwdtopnm >/dev/null; then
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
  else
    echo "(no screenshot: xwd and netpbm are not installed)"
  fi
fi

# A click as a user makes it: the pointer comes to rest over the item (the window marks it), then
# the button goes down and up.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click 1
}
# Profile 3 (the third profile tab), then Apply: the download saves CurConfig=3. A click that a
# busy machine delivered before the window took the pointer's position is made again.
applied=0
for _ in 1 2 3 4 5; do
  click 185 81
  click 734 493
  if wait_for_line "$user/config.ini" 'CurConfig=3' 10; then
    applied=1
    break
  fi
done
[ "$applied" -eq 1 ] || fail "choosing profile 3 and applying it did not reach config.ini"
stop_demo

start_demo
has_line "$user/config.ini" 'CurConfig=3' || fail "the restart did not keep profile 3: $(grep CurConfig "$user/config.ini")"
stop_demo

# A second installation over the first leaves the user's files alone.
cp "$user/config.ini" "$stage/config.before"
cp "$user/Macro.dat" "$stage/macros.before"
install_staged
cmp -s "$user/config.ini" "$stage/config.before" || fail "the second installation changed config.ini"
cmp -s "$user/Macro.dat" "$stage/macros.before" || fail "the second installation changed Macro.dat"
start_demo
stop_demo
cmp -s "$user/Macro.dat" "$stage/macros.before" || fail "a later start replaced Macro.dat"
has_line "$user/config.ini" 'CurConfig=3' || fail "a later start replaced config.ini"
[ "$failed" -eq 0 ] || cat "$stage/demo.log"
exit $failed
