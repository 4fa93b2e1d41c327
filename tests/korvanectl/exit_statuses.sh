#!/bin/sh
# korvanectl's exit statuses, one table for every command: 0 done; 1 nothing to work on or
# refused; 2 usage. Every status other than 0 comes with one line on stderr.
tool=$1
shipped=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus"
printf 'R\tonly-two\n' > "$dir/bad.script"
printf 'R\ts\tk\td\t5\tx.ini\\q\n' > "$dir/bad-escape.script"
printf '[Init]\r\nCurConfig=2\r\n' > "$dir/no-profiles.ini"
# A config.ini over 1 MiB: the profile it names is there, but the program refuses the file whole.
cp "$shipped" "$dir/huge.ini"
head -c 1100000 /dev/zero | tr '\0' ' ' >> "$dir/huge.ini"
mkfifo "$dir/fifo.ini"
failed=0
# expect STATUS ARGS...
expect() {
  want=$1
  shift
  "$tool" "$@" >"$dir/out" 2>"$dir/err" </dev/null
  status=$?
  lines=$(wc -l < "$dir/err")
  if [ "$status" -ne "$want" ]; then
    echo "korvanectl $*: status $status (want $want)"
    failed=1
  elif [ "$want" -ne 0 ] && [ "$lines" -ne 1 ]; then
    echo "korvanectl $*: $lines stderr lines (want 1)"
    failed=1
  fi
}
check() { expect 2 "$@"; }

expect 0 profile show "$shipped" 1
expect 0 profile show "$shipped" 5
expect 1 profile show "$dir/none.ini" 1
expect 1 profile show /nonexistent 1
expect 1 profile show "$dir/huge.ini" 1
expect 1 profile show "$dir/fifo.ini" 1
expect 1 profile show "$dir" 1
expect 1 profile show "$dir/no-profiles.ini" 2
check profile show "$shipped" 9
check profile show "$shipped" 0
check profile show "$shipped" -1
check profile show "$shipped" 6
cp "$dir/huge.ini" "$dir/huge-kept.ini"
expect 1 profile reset "$dir/huge.ini"
cmp -s "$dir/huge.ini" "$dir/huge-kept.ini" || { echo "korvanectl profile reset changed a file it refused"; failed=1; }
mkdir "$dir/read-only"
cp "$shipped" "$dir/read-only/config.ini"
chmod 0444 "$dir/read-only/config.ini"
expect 1 profile reset "$dir/read-only/config.ini"
check profile reset
# No session bus: the running program cannot be asked, a refusal.
expect 1 profile switch 2
check profile switch 9
check profile switch 0
check profile switch x
check profile switch
expect 0 reports "$shipped" 3
expect 1 reports "$dir/none.ini"
expect 1 reports "$dir/huge.ini" 1
check reports "$shipped" 6
check reports "$shipped" 0
expect 1 ini get "$dir/none.ini" Init CurConfig
expect 1 ini get "$dir/huge.ini" Init CurConfig
expect 0 ini get "$shipped" Init CurConfig
expect 1 ini run "$dir/missing.script"
expect 1 ini run "$dir/fifo.ini"
expect 1 macros "$dir/missing.dat"
expect 1 macros "$dir/fifo.ini"
expect 1 macros resave "$dir/missing.dat" "$dir/out.dat"
printf '[Macros]\r\nmacroNum=1\r\n0=065\r\n' > "$dir/one.dat"
expect 1 play "$dir/missing.dat" 0
expect 1 play "$dir/one.dat" 1
check play "$dir/one.dat" 12
check apply 6
check apply 0
check
check frobnicate
check profile
check profile show "$dir/bad.script" x
check profile show "$dir/bad.script"
check ini get onlyfile
check ini run "$dir/bad.script"
check ini run "$dir/bad-escape.script"
check list extra
check list --all --all
check list --emulated --emulated
check udev-rule extra
check udev-rule --built-in extra
check autostart
check autostart maybe
check autostart on off
check reports
check reports "$dir/bad.script" x
check reports "$dir/bad.script" 1 2
check apply x
check apply 1 2
check macros
check macros resave "$dir/bad.script"
check play
check play "$dir/one.dat" first
check play "$dir/one.dat" -1
# None of these touches a rules file: the words are checked first.
check apps
check apps frobnicate
check apps list extra
check apps --file
check apps --file "$dir/apps.ini"
check apps --file "$dir/apps.ini" add firefox
check apps --file "$dir/apps.ini" add firefox 0
check apps --file "$dir/apps.ini" add firefox 6
check apps --file "$dir/apps.ini" add firefox two
check apps --file "$dir/apps.ini" add "a=b" 1
check apps --file "$dir/apps.ini" add " firefox" 1
check apps --file "$dir/apps.ini" add "[x]" 1
check apps --file "$dir/apps.ini" remove
check apps --file "$dir/apps.ini" default
check apps --file "$dir/apps.ini" default 6
check apps --file "$dir/apps.ini" default -1
check apps add firefox 9
[ -e "$dir/apps.ini" ] && { echo "a refused apps command made $dir/apps.ini"; failed=1; }
exit $failed
