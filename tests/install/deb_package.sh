#!/bin/sh
# deb_package.sh BUILD-FOLDER: cpack -G DEB makes the package; its file list, its Depends line
# (computed by dpkg-shlibdeps) and lintian's verdict are printed; lintian must find nothing. The
# package is then installed into a scratch root with dpkg and purged again, which must leave
# nothing behind. The scratch root keeps this machine's own dpkg database and files out of it:
# dpkg runs the maintainer scripts without chroot, with DPKG_ROOT set, and they leave the running
# udev alone then.
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$scratch"/out/korvane_*.deb)
echo "== package: $(basename "$deb")"
echo "== files"
dpkg-deb -c "$deb" | sed -E 's/^(\S+) \S+ +\S+ \S+ \S+ /\1 /'
echo "== Depends"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
for library in libqt6widgets6 libudev1 libxtst6 libevdev2 libc6; do
  echo "$depends" | grep -q "$library" || fail "Depends does not name $library"
done
echo "== Recommends"
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "$recommends"
echo "$recommends" | grep -q "fonts-wqy-microhei" || fail "Recommends does not name the CJK font"
for script in postinst postrm; do
  dpkg-deb -I "$deb" "$script" | grep -q 'udevadm control --reload-rules' || fail "$script does not reload the udev rules"
done
echo "== lintian"
lintian "$deb" >"$scratch/lintian.out" 2>"$scratch/lintian.err"
cat "$scratch/lintian.out"
[ -s "$scratch/lintian.out" ] && fail "lintian found something"
grep -v 'running with root privileges' "$scratch/lintian.err" | grep . && fail "lintian did not run cleanly"

echo "== dpkg into a scratch root"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
find "$root" | sort >"$scratch/before"
dpkg_root() { dpkg --root="$root" --log="$scratch/dpkg.log" --force-script-chrootless "$@"; }
# Its dependencies are this machine's, not the empty root's.
dpkg_root --force-depends -i "$deb" >"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out"; fail "dpkg -i failed"; }
for file in usr/bin/korvane usr/lib/udev/rules.d/70-korvane.rules usr/share/korvane/skins/config.ini \
  usr/share/dbus-1/interfaces/org.korvane.Korvane1.xml \
  usr/share/gnome-shell/extensions/follow-focus-gnome43@korvane.org/extension.js \
  usr/share/gnome-shell/extensions/follow-focus@korvane.org/extension.js; do
  [ -f "$root/$file" ] || fail "/$file not installed"
done
dpkg_root --purge korvane >>"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out"; fail "dpkg --purge failed"; }
# What is left besides dpkg's own records: nothing.
find "$root" | sort | grep -v "^$root/var/lib/dpkg/" >"$scratch/after"
grep -v "^$root/var/lib/dpkg/" "$scratch/before" | diff - "$scratch/after" >"$scratch/left" || { cat "$scratch/left"; fail "the purge left files behind"; }
exit $failed
