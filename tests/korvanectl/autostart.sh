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
cp "$entry" "$dir/first"
ctl on >/dev/null || fail "a second autostart on failed"
cmp -s "$entry" "$dir/first" || fail "a second autostart on changed the entry"
[ "$(ls "$dir/config/autostart")" = org.korvane.Korvane.desktop ] || fail "autostart on left other files: $(ls "$dir/config/autostart")"

ctl off >"$dir/out" || fail "autostart off failed"
[ "$(cat "$dir/out")" = "autostart off" ] || fail "autostart off said: $(cat "$dir/out")"
[ -e "$entry" ] && fail "autostart off left the entry"
ctl off >/dev/null || fail "autostart off without an entry failed"

# Without XDG_CONFIG_HOME the entry goes to ~/.config/autostart.
mkdir "$dir/home"
env -u XDG_CONFIG_HOME HOME="$dir/home" "$tool" autostart on >/dev/null
[ -f "$dir/home/.config/autostart/org.korvane.Korvane.desktop" ] || fail "without XDG_CONFIG_HOME the entry is not in ~/.config/autostart"
exit $failed
