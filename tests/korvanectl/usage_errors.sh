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
exit $failed
