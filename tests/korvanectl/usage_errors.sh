#!/bin/sh
# Every bad call of korvanectl prints one line on stderr and exits with status 2.
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'R\tonly-two\n' > "$dir/bad.script"
printf 'R\ts\tk\td\t5\tx.ini\\q\n' > "$dir/bad-escape.script"
failed=0
check() {
  "$tool" "$@" >/dev/null 2>"$dir/err"
  status=$?
  lines=$(wc -l < "$dir/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ]; then
    echo "korvanectl $*: status $status, $lines stderr lines (want 2 and 1)"
    failed=1
  fi
}
check
check frobnicate
check profile
check profile show "$dir/none.ini" 1
check profile show "$dir/bad.script" x
check profile show "$dir/bad.script"
check ini get onlyfile
check ini run "$dir/missing.script"
check ini run "$dir/bad.script"
check ini run "$dir/bad-escape.script"
check list extra
check list --all --all
check list --emulated --emulated
check udev-rule extra
check udev-rule --built-in extra
check udev-rule --without-uinput --without-uinput
check udev-rule --built-in --built-in
check autostart
check autostart maybe
check autostart on off
check reports
check reports "$dir/none.ini"
check reports "$dir/bad.script" x
check reports "$dir/bad.script" 1 2
check apply x
check apply 1 2
check macros
check macros "$dir/missing.dat"
check macros resave "$dir/bad.script"
check macros resave "$dir/missing.dat" "$dir/out.dat"
printf '[Macros]\r\nmacroNum=1\r\n0=065\r\n' > "$dir/one.dat"
check play
check play "$dir/missing.dat" 0
check play "$dir/one.dat" first
check play "$dir/one.dat" 1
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
