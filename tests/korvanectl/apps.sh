#!/bin/sh
# korvanectl apps: list, add, remove and default on a rules file; the listing's exact lines (an
# interface for scripts); names compared without regard to case; a failed edit changes nothing and
# says so with status 1; without --file the rules live in the user's folder beside config.ini.
tool=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}
rules=$dir/apps.ini
apps() { "$tool" apps --file "$rules" "$@"; }
# The listing against the expected lines (printf's escapes: \t a tab).
listed() {
  apps list >"$dir/out" 2>"$dir/err" || fail "apps list failed: $(cat "$dir/err")"
  printf "$1" >"$dir/want"
  cmp -s "$dir/out" "$dir/want" || fail "$2: apps list printed [$(cat "$dir/out")], want [$(cat "$dir/want")]"
}

listed 'default\t0\n' "no file yet"
[ -e "$rules" ] && fail "apps list made $rules"

apps add firefox 2 >"$dir/out" || fail "apps add failed"
[ "$(cat "$dir/out")" = "rule firefox: profile 2 in $rules" ] || fail "apps add said: $(cat "$dir/out")"
apps add Steam 3 >/dev/null || fail "apps add Steam failed"
apps add "Visual Studio Code" 5 >/dev/null || fail "apps add with blanks failed"
# Another case of a name changes its rule in place.
apps add FIREFOX 4 >/dev/null || fail "apps add FIREFOX failed"
apps default 1 >/dev/null || fail "apps default 1 failed"
listed 'FIREFOX\t4\nSteam\t3\nVisual Studio Code\t5\ndefault\t1\n' "after four edits"

apps remove steam >/dev/null || fail "apps remove steam failed"
apps default 0 >"$dir/out" || fail "apps default 0 failed"
[ "$(cat "$dir/out")" = "default: none in $rules" ] || fail "apps default 0 said: $(cat "$dir/out")"
listed 'FIREFOX\t4\nVisual Studio Code\t5\ndefault\t0\n' "after remove and default 0"

# Nothing to remove: status 1, one line, the file as it was.
cp "$rules" "$dir/before"
apps remove gimp >/dev/null 2>"$dir/err"
[ $? -eq 1 ] || fail "apps remove of a missing rule did not exit 1"
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "apps remove of a missing rule said: $(cat "$dir/err")"
cmp -s "$rules" "$dir/before" || fail "apps remove of a missing rule changed the file"

# A read-only file is never replaced, even for root.
chmod 0444 "$rules"
apps add gimp 2 >/dev/null 2>"$dir/err"
[ $? -eq 1 ] || fail "apps add to a read-only file did not exit 1"
grep -q "cannot write $rules" "$dir/err" || fail "apps add to a read-only file said: $(cat "$dir/err")"
cmp -s "$rules" "$dir/before" || fail "apps add changed a read-only file"
chmod 0600 "$rules"

# A hand-edited file: the good rules are listed, each bad line told on stderr.
printf '[Applications]\r\ngimp=2\r\nkrita=9\r\nGIMP=3\r\n[Default]\r\nProfile=5\r\n' >"$rules"
listed 'gimp\t2\ndefault\t5\n' "a hand-edited file"
[ "$(grep -c skipped "$dir/err")" -eq 2 ] || fail "the two bad lines were not told: $(cat "$dir/err")"
# An edit keeps the user's comments and the lines it skipped, byte for byte.
printf '; mine\r\n[Applications]\r\ngimp=2\r\nkrita=9\r\n[unclosed=3\r\n[Default]\r\nProfile=5\r\n' >"$rules"
apps add inkscape 4 >/dev/null 2>&1 || fail "apps add beside lines it skips failed"
apps remove gimp >/dev/null 2>&1 || fail "apps remove beside lines it skips failed"
printf '; mine\r\n[Applications]\r\nkrita=9\r\n[unclosed=3\r\ninkscape=4\r\n[Default]\r\nProfile=5\r\n' >"$dir/want"
cmp -s "$rules" "$dir/want" || fail "apps add and remove rewrote the user's lines: [$(cat "$rules")]"

# What cannot be read is neither listed nor replaced.
rm "$rules"
mkdir "$rules"
apps list >"$dir/out" 2>/dev/null
[ $? -eq 1 ] || fail "apps list of a folder did not exit 1"
apps add gimp 1 >/dev/null 2>&1
[ $? -eq 1 ] || fail "apps add over a folder did not exit 1"
[ -d "$rules" ] || fail "apps add replaced a folder"

# Installed (no skins/ beside the program): the user's folder under XDG_CONFIG_HOME, made 0700,
# and the rules file in it 0600.
mkdir "$dir/bin"
cp "$tool" "$dir/bin/korvanectl"
XDG_CONFIG_HOME="$dir/config" "$dir/bin/korvanectl" apps add steam 2 >/dev/null 2>&1 || fail "apps add without --file failed"
installed=$dir/config/korvane/apps.ini
[ -f "$installed" ] || fail "apps add without --file made no $installed"
[ "$(stat -c %a "$dir/config/korvane")" = 700 ] || fail "the user's folder is $(stat -c %a "$dir/config/korvane")"
[ "$(stat -c %a "$installed")" = 600 ] || fail "the rules file is $(stat -c %a "$installed")"
XDG_CONFIG_HOME="$dir/config" "$dir/bin/korvanectl" apps list >"$dir/out" 2>/dev/null
printf 'steam\t2\ndefault\t0\n' >"$dir/want"
cmp -s "$dir/out" "$dir/want" || fail "apps list without --file printed [$(cat "$dir/out")]"
exit $failed
