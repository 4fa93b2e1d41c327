#!/bin/sh
# korvanectl autostart on|off: "on" makes the XDG autostart entry that starts the korvane beside
# korvanectl with --hidden (a valid desktop entry, made again unchanged by a second "on"); "off"
# removes it and is content when there is none. Nothing exists before the first "on".
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}
entry=$dir/config/autostart/org.korvane.Korvane.desktop
ctl() { XDG_CONFIG_HOME="$dir/config" "$tool" autostart "$@"; }

[ -e "$entry" ] && fail "an autostart entry exists before autostart on"
ctl on >"$dir/out" || fail "autostart on failed"
grep -qx "autostart on: $entry" "$dir/out" || fail "autostart on said: $(cat "$dir/out")"
[ -f "$entry" ] || fail "autostart on made no $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the autostart entry"
program=$(dirname "$tool")/korvane
grep -qx "Exec=\"$program\" --hidden" "$entry" || fail "the entry does not start $program --hidden: $(grep Exec "$entry")"
grep -qx "TryExec=$program" "$entry" || fail "the entry's TryExec is not $program: $(grep TryExec "$entry")"
cp "$entry" "$dir/first"
ctl on >/dev/null || fail "a second autostart on failed"
cmp -s "$entry" "$dir/first" || fail "a second autostart on changed the entry"
[ "$(ls "$dir/config/autostart")" = org.korvane.Korvane.desktop ] || fail "autostart on left other files: $(ls "$dir/config/autostart")"

ctl off >"$dir/out" || fail "autostart off failed"
[ "$(cat "$dir/out")" = "autostart off" ] || fail "autostart off said: $(cat "$dir/out")"
[ -e "$entry" ] && fail "autostart off left the entry"
ctl off >/dev/null || fail "autostart off without an entry failed"

# An entry left behind when korvane is gone starts nothing: systemd's autostart generator (and
# GLib's, which GNOME's session uses) makes no unit of it.
generator=/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator
if [ -x "$generator" ]; then
  mkdir "$dir/bin"
  cp "$tool" "$dir/bin/korvanectl"
  printf '#!/bin/sh\n' >"$dir/bin/korvane"
  chmod +x "$dir/bin/korvane"
  XDG_CONFIG_HOME="$dir/left" "$dir/bin/korvanectl" autostart on >/dev/null || fail "autostart on beside a copy failed"
  units() {
    rm -rf "$dir/units" && mkdir "$dir/units"
    XDG_CONFIG_HOME="$dir/left" XDG_CONFIG_DIRS="$dir/none" "$generator" "$dir/units" "$dir/units" "$dir/units" 2>/dev/null
    find "$dir/units" -type f -name '*.service' | wc -l
  }
  [ "$(units)" -eq 1 ] || fail "the autostart entry of an installed korvane makes no unit"
  rm "$dir/bin/korvane"
  [ "$(units)" -eq 0 ] || fail "the autostart entry of a removed korvane still makes a unit"
fi

# Without XDG_CONFIG_HOME the entry goes to ~/.config/autostart.
mkdir "$dir/home"
env -u XDG_CONFIG_HOME HOME="$dir/home" "$tool" autostart on >/dev/null
[ -f "$dir/home/.config/autostart/org.korvane.Korvane.desktop" ] || fail "without XDG_CONFIG_HOME the entry is not in ~/.config/autostart"
exit $failed
