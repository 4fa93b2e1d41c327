#!/bin/sh
# staged_layout.sh BUILD-FOLDER: cmake --install into a staging folder (DESTDIR, prefix /usr) puts
# every file where a desktop looks for it, the desktop entry and the metainfo pass their
# validators, the session bus interface's description is well-formed XML, and the udev rule installed is the one korvanectl prints for the pair in use: the
# built-in pair, or the one device.ini names.
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null || { echo "cmake --install failed"; exit 1; }
root=$stage/root
for file in usr/bin/korvane usr/bin/korvanectl usr/bin/korvane-demo \
  usr/share/korvane/skins/config.ini usr/share/korvane/skins/defMacro.dat usr/share/korvane/skins/skin_main.ini \
  usr/share/korvane/skins/main_mask.jpg usr/lib/udev/rules.d/70-korvane.rules \
  usr/share/applications/org.korvane.Korvane.desktop usr/share/metainfo/org.korvane.Korvane.metainfo.xml \
  usr/share/icons/hicolor/16x16/apps/org.korvane.Korvane.png usr/share/icons/hicolor/48x48/apps/org.korvane.Korvane.png \
  usr/share/icons/hicolor/128x128/apps/org.korvane.Korvane.png usr/share/man/man1/korvanectl.1.gz \
  usr/share/doc/korvane/copyright usr/share/dbus-1/interfaces/org.korvane.Korvane1.xml \
  usr/share/gnome-shell/extensions/follow-focus-gnome43@korvane.org/metadata.json \
  usr/share/gnome-shell/extensions/follow-focus-gnome43@korvane.org/extension.js \
  usr/share/gnome-shell/extensions/follow-focus@korvane.org/metadata.json \
  usr/share/gnome-shell/extensions/follow-focus@korvane.org/extension.js; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
# Nothing of the build's own (tests, benchmarks, the user's files beside the built programs).
extra=$(cd "$root" && find . -type f | grep -v -e '^\./usr/bin/korvane' -e '^\./usr/share/korvane/skins/' \
  -e '^\./usr/lib/udev/rules\.d/70-korvane\.rules$' -e '^\./usr/share/applications/' -e '^\./usr/share/metainfo/' \
  -e '^\./usr/share/icons/hicolor/' -e '^\./usr/share/man/man1/' -e '^\./usr/share/doc/korvane/' \
  -e '^\./usr/share/dbus-1/interfaces/org\.korvane\.Korvane1\.xml$' \
  -e '^\./usr/share/gnome-shell/extensions/follow-focus\(-gnome43\)\?@korvane\.org/\(metadata\.json\|extension\.js\)$')
[ -z "$extra" ] || fail "files that do not belong to an installation: $extra"
for f in Macro.dat config.ini; do
  [ -e "$root/usr/bin/$f" ] && fail "/usr/bin/$f installed beside the programs"
done

# Each extension's metadata names its own folder and the shells it is for: 43 and 44 for the one in
# the imports style, 45 and later for the module.
for uuid in follow-focus-gnome43@korvane.org follow-focus@korvane.org; do
  metadata=$root/usr/share/gnome-shell/extensions/$uuid/metadata.json
  grep -q "^  \"uuid\": \"$uuid\",\$" "$metadata" || fail "$metadata does not name $uuid"
done
grep -q '"shell-version": \["43", "44"\]' "$root/usr/share/gnome-shell/extensions/follow-focus-gnome43@korvane.org/metadata.json" ||
  fail "the GNOME 43 extension is not for 43 and 44"
grep -q '"shell-version": \["45",' "$root/usr/share/gnome-shell/extensions/follow-focus@korvane.org/metadata.json" ||
  fail "the module extension is not for 45 and later"

desktop-file-validate "$root/usr/share/applications/org.korvane.Korvane.desktop" || fail "desktop-file-validate refused the entry"
# A Chinese desktop shows the entry in Chinese, as the program speaks there.
for key in Name GenericName Comment; do
  grep -q "^$key\[zh_CN\]=" "$root/usr/share/applications/org.korvane.Korvane.desktop" || fail "the desktop entry has no $key[zh_CN]"
done
xmllint --noout "$root/usr/share/dbus-1/interfaces/org.korvane.Korvane1.xml" || fail "the bus interface's file is no XML"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.korvane.Korvane.metainfo.xml" >"$stage/as.out" 2>&1 ||
  { cat "$stage/as.out"; fail "appstreamcli refused the metainfo"; }

# The installed korvanectl, with a home of its own: no device.ini yet, so the built-in pair.
mkdir -p "$stage/home"
ctl() { env -u XDG_CONFIG_HOME HOME="$stage/home" "$root/usr/bin/korvanectl" "$@"; }
rule=$root/usr/lib/udev/rules.d/70-korvane.rules
ctl udev-rule >"$stage/rule" || fail "korvanectl udev-rule failed"
cmp -s "$stage/rule" "$rule" || fail "korvanectl udev-rule differs from the installed rule"
ctl udev-rule --built-in | cmp -s - "$rule" || fail "korvanectl udev-rule --built-in differs from the installed rule"
grep -q '^SUBSYSTEM=="hidraw", KERNELS=="\*:1209:0001\.\*", TAG+="uaccess"$' "$rule" || fail "the rule does not match the pair 1209:0001"
grep -q '^KERNEL=="uinput", SUBSYSTEM=="misc", TAG+="uaccess"' "$rule" || fail "the rule does not open uinput"
# Without uinput: the installed rule's hidraw lines and nothing that names uinput, in either order
# of the options.
for options in "--without-uinput" "--built-in --without-uinput" "--without-uinput --built-in"; do
  ctl udev-rule $options >"$stage/rule-mouse" || fail "korvanectl udev-rule $options failed"
  grep -v '^#' "$stage/rule-mouse" >"$stage/rule-mouse.lines"
  grep -v '^#' "$rule" | grep -v uinput | cmp -s - "$stage/rule-mouse.lines" ||
    fail "korvanectl udev-rule $options is not the installed rule's hidraw lines: $(cat "$stage/rule-mouse")"
  grep -qv '^#' "$stage/rule-mouse" || fail "korvanectl udev-rule $options holds no rule"
  grep -v '^#' "$stage/rule-mouse" | grep -q uinput && fail "korvanectl udev-rule $options names uinput"
done

# device.ini in the user's folder points the rule (and the search) at another pair; the built-in
# rule stays what the package ships.
mkdir -p "$stage/home/.config/korvane"
printf '[Device]\r\nVendorID=1d57\r\nProductID=0xFA60\r\n' >"$stage/home/.config/korvane/device.ini"
ctl udev-rule >"$stage/rule"
grep -q '^SUBSYSTEM=="hidraw", KERNELS=="\*:1D57:FA60\.\*", TAG+="uaccess"$' "$stage/rule" || fail "device.ini's pair is not in korvanectl udev-rule: $(cat "$stage/rule")"
ctl udev-rule --built-in | cmp -s - "$rule" || fail "korvanectl udev-rule --built-in followed device.ini"
# A pair that is half there or not hexadecimal leaves the built-in one, and says why.
for bad in 'VendorID=1d57' 'VendorID=1d57\r\nProductID=12345' 'VendorID=xyz\r\nProductID=0001'; do
  printf "[Device]\r\n$bad\r\n" >"$stage/home/.config/korvane/device.ini"
  ctl udev-rule >"$stage/rule" 2>"$stage/err"
  cmp -s "$stage/rule" "$rule" || fail "device.ini with '$bad' changed the rule"
  grep -q 'device.ini' "$stage/err" || fail "device.ini with '$bad' was not reported"
done
exit $failed
