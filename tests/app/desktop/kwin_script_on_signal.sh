#!/bin/sh
# kwin_script_on_signal.sh PROGRAM: under a real KWin (kwin_wayland --virtual, on a private session
# bus), the program following the application in front has loaded its focus script into KWin;
# SIGTERM ends it with status 0 and the script is unloaded (KWin keeps no script that calls a
# program gone). The program runs on Qt's offscreen platform: the KWin script does not depend on
# where the window is drawn. kwin_wayland runs from a plain copy (cp drops the file capability
# that a container's bounding set may lack).
program=$(readlink -f "$1")
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/program" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
cp "$program" "$work/program/"
ln -s "$(dirname "$program")/skins" "$work/program/skins"
cp "$work/program/skins/en/config.ini" "$work/program/"
cp "$work/program/skins/en/defMacro.dat" "$work/program/Macro.dat"
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"

cat >"$work/session.sh" <<'SESSION'
work=$1 name=$2
loaded() {
  busctl --user call org.kde.KWin /Scripting org.kde.kwin.Scripting isScriptLoaded s korvane-focus 2>/dev/null
}
# wait_for WHAT COMMAND...: up to 60 s, far beyond what it takes.
wait_for() {
  what=$1
  shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -ge 1200 ] && { echo "no $what after 60 s"; return 1; }
    sleep 0.05
  done
}
QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE=Q \
  "$work/kwin_wayland" --virtual --socket korvane-kwin --width 1024 --height 768 >"$work/kwin.log" 2>&1 &
kwin=$!
status=1
if wait_for "KWin on the bus" busctl --user status org.kde.KWin >/dev/null 2>&1; then
  env -u DISPLAY QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY=korvane-kwin XDG_SESSION_TYPE=wayland \
    XDG_CURRENT_DESKTOP=KDE KORVANE_LANGUAGE=en "$work/program/$name" 2>"$work/err" &
  program=$!
  if wait_for "focus script in KWin" sh -c "busctl --user call org.kde.KWin /Scripting org.kde.kwin.Scripting isScriptLoaded s korvane-focus 2>/dev/null | grep -q true"; then
    kill -TERM "$program"
    wait "$program"
    code=$?
    program=
    if [ "$code" -ne 0 ]; then
      echo "$name ended by SIGTERM with status $code, not 0"
    elif ! loaded | grep -q false; then
      echo "the focus script is still loaded in KWin after $name ended: $(loaded)"
    else
      status=0
    fi
  fi
  [ -n "$program" ] && kill -9 "$program" 2>/dev/null
  [ "$status" -eq 0 ] || cat "$work/err"
else
  cat "$work/kwin.log"
fi
kill "$kwin" 2>/dev/null
wait "$kwin" 2>/dev/null
exit $status
SESSION

env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  dbus-run-session -- sh "$work/session.sh" "$work" "$name" >"$work/out" 2>&1
code=$?
grep -v 'Failed to set fd limit' "$work/out"
exit $code
