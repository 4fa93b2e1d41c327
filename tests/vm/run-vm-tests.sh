#!/usr/bin/env bash
# Runs test programs inside a small VM: Debian's stock kernel under qemu (software emulation), an
# initramfs of our own with busybox, the HID modules (hid, hid-generic, uhid, uinput, evdev) and the
# programs with their shared libraries. This machine's kernel has no uhid, so this is where the
# hidraw backend meets a real kernel HID stack. The desktop's input stack runs there too: Debian's
# udev (udevd with its rules, a hardware database built for the image, and the rule korvanectl
# udev-rule --built-in prints) and libinput (its udev rules and helpers, and libinput debug-events
# as a reader that opens devices as a desktop does). Their packages are downloaded and unpacked
# into the cache, never installed on this machine.
#
#   tests/vm/run-vm-tests.sh [--desktop] [--peers] [--with FILE]... PROGRAM...
#
# --desktop adds a Wayland desktop: Debian's sway (headless, pixman renderer, its libinput backend),
# seatd for the seat, and wev as a native Wayland client, for the tests that play a macro into it
# (they skip without it); foot (with fontconfig's configuration and one font) as native clients
# with app_ids of their own, for the focus check; test.sh uses it.
# --desktop also adds wayfire, Mesa's software renderer and an emulated Cirrus card for it, for the
# same check under a second wlroots compositor.
# --peers adds the remappers the latency bench compares the program with: Debian's
# interception-tools, and input-remapper with the Python it runs on (Debian's python3.11 and the
# modules its injection imports).
#
# KORVANE_VM_CPUS sets the VM's processors (default 1). KORVANE_VM_ONLY names the one PROGRAM of
# those given that runs (the image stays the one of all of them, so its cache serves both boots).
# KORVANE_BENCH_PRESSES reaches the programs' environment: the latency bench's presses a path and
# mode. Both go through the kernel's command line, which hands what it does not know to init.
#
# Each PROGRAM is a GoogleTest binary or a timing program that prints its figures; it runs inside
# with /tmp writable and /dev, /sys, /proc mounted. Each FILE (a tool or data file the tests use)
# is placed in /opt/korvane, which the tests find in $KORVANE_TOOLS. The kernel .deb and the built initramfs are cached in $KORVANE_VM_CACHE (default
# ~/.cache/korvane-vm); the initramfs is rebuilt only when one of its inputs changes.
# Prints a closing line "vm: N passed, N failed" and exits non-zero when any test fails, a program
# crashes or the VM does not power off within $KORVANE_VM_TIMEOUT seconds (default 360).
set -euo pipefail

desktop=
peers=
while [ "${1:-}" = "--desktop" ] || [ "${1:-}" = "--peers" ]; do
  [ "$1" = "--desktop" ] && desktop=1
  [ "$1" = "--peers" ] && peers=1
  shift
done
support=()
while [ "${1:-}" = "--with" ] && [ $# -ge 2 ]; do
  support+=("$2")
  shift 2
done
[ $# -ge 1 ] || { echo "usage: $0 [--desktop] [--peers] [--with FILE]... PROGRAM..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
cache=${KORVANE_VM_CACHE:-$HOME/.cache/korvane-vm}
timeout_s=${KORVANE_VM_TIMEOUT:-360}
cpus=${KORVANE_VM_CPUS:-1}
modules_wanted=(hid hid-generic uhid uinput evdev)
mkdir -p "$cache"

# --- packages: only what is missing, never upgrading what is installed
missing=()
for p in qemu-system-x86 busybox-static cpio; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-upgrade "${missing[@]}"
fi

# --- the kernel: whatever version Debian offers now
kernel_pkg() { apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -1; }
pkg=$(kernel_pkg)
if [ -z "$pkg" ]; then
  apt-get update -qq
  pkg=$(kernel_pkg)
fi
[ -n "$pkg" ] || { echo "vm: no linux-image package offered by apt" >&2; exit 1; }
deb=$(ls "$cache/${pkg}"_*.deb 2>/dev/null | head -1 || true)
if [ -z "$deb" ]; then
  (cd "$cache" && apt-get download -qq "$pkg" 2>/dev/null)
  deb=$(ls "$cache/${pkg}"_*.deb | head -1)
fi
# Kernels that apt no longer offers are dropped from the cache.
for old in "$cache"/linux-image-*; do
  case "$old" in "$cache/${pkg}"|"$cache/${pkg}"_*) ;; *) rm -rf "$old" ;; esac
done
kdir="$cache/${pkg}"
if [ ! -d "$kdir/boot" ]; then
  rm -rf "$kdir.tmp" && mkdir -p "$kdir.tmp"
  dpkg-deb -x "$deb" "$kdir.tmp"
  mv "$kdir.tmp" "$kdir"
fi
vmlinuz=$(ls "$kdir"/boot/vmlinuz-* | head -1)
moddir=$(ls -d "$kdir"/lib/modules/* | head -1)

# --- the desktop's input stack: the packages that apt offers now, each downloaded once and unpacked
# together (again when one of them changes)
userland_pkgs=(udev libinput10 libinput-bin libinput-tools libmtdev1 libwacom9 libgudev-1.0-0)
desktop_pkgs=(sway libwlroots10 seatd libseat1 wev xkb-data libxcb-composite0 libxcb-res0 libxcb-xinput0
              foot libfcft4 libutf8proc2 fontconfig-config fonts-dejavu-core)
peer_pkgs=(interception-tools libyaml-cpp0.7 python3.11-minimal libpython3.11-minimal libpython3.11-stdlib
           python3-inputremapper python3-evdev python3-pkg-resources python3-typing-extensions)
[ -n "$desktop" ] && userland_pkgs+=("${desktop_pkgs[@]}")
# wayfire, a second wlroots compositor for the focus check: it draws only with OpenGL ES and takes
# its DRM device from wlroots' DRM backend, so it gets an emulated Cirrus card and Mesa's llvmpipe
# through kms_swrast on that card. Not the standard VGA: bochs-drm has no PRIME import, which
# wlroots 0.15 requires; not virtio-gpu: kms_swrast, on its render node, crashes wayfire at its first
# output commit. The cirrus driver has PRIME and no render node, so Mesa draws on the card itself.
# Mesa's own libraries from the packages; the common ones below them (libdrm, libglvnd) from here.
wayfire_pkgs=(wayfire libwf-config1 libwf-utils0 libegl1 libgles2 libegl-mesa0 libgbm1 libglapi-mesa
              libgl1-mesa-dri libllvm15)
wayfire_files=(usr/bin/wayfire usr/lib/x86_64-linux-gnu/wayfire/libdefault-config-backend.so
               usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0 usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so)
qemu_display=()
if [ -n "$desktop" ]; then
  userland_pkgs+=("${wayfire_pkgs[@]}")
  modules_wanted+=(cirrus)
  qemu_display=(-device cirrus-vga)
fi
[ -n "$peers" ] && userland_pkgs+=("${peer_pkgs[@]}")
mkdir -p "$cache/debs"
debs=()
for p in "${userland_pkgs[@]}"; do
  version=$(apt-cache policy "$p" | sed -n 's/^ *Candidate: //p' | sed 's/^[0-9]*://')
  [ -n "$version" ] && [ "$version" != "(none)" ] || { echo "vm: apt offers no $p" >&2; exit 1; }
  d="$cache/debs/${p}_${version}_$(dpkg --print-architecture).deb"
  [ -f "$d" ] || d="$cache/debs/${p}_${version}_all.deb"
  if [ ! -f "$d" ]; then
    rm -f "$cache/debs/${p}"_*.deb
    (cd "$cache/debs" && apt-get download -qq "$p" 2>/dev/null)
    d=$(ls "$cache/debs/${p}"_*.deb | head -1)
  fi
  debs+=("$d")
done
userland="$cache/userland-$(basename -a "${debs[@]}" | sha256sum | cut -c1-16)"
if [ ! -d "$userland" ]; then
  rm -rf "$cache"/userland-* && mkdir -p "$userland.tmp"
  for d in "${debs[@]}"; do dpkg-deb -x "$d" "$userland.tmp"; done
  mv "$userland.tmp" "$userland"
fi
userland_libs="$userland/usr/lib/x86_64-linux-gnu"
# The programs of the stack that run in the VM; their libraries come from the packages first.
userland_programs=(bin/udevadm usr/bin/libinput usr/libexec/libinput/libinput-debug-events
                   lib/udev/libinput-device-group lib/udev/libinput-fuzz-extract lib/udev/libinput-fuzz-to-zero)
[ -n "$desktop" ] && userland_programs+=(usr/bin/sway usr/bin/swaymsg usr/sbin/seatd usr/bin/wev usr/bin/foot)
[ -n "$desktop" ] && userland_programs+=("${wayfire_files[@]}")
[ -n "$peers" ] && userland_programs+=(usr/bin/interception usr/bin/uinput usr/bin/python3.11)
# Python's own extension modules and those of the packages, for their libraries.
python_extensions=()
[ -n "$peers" ] && python_extensions=("$userland"/usr/lib/python3.11/lib-dynload/*.so "$userland"/usr/lib/python3/dist-packages/evdev/*.so)
# The hardware database of input devices only: the whole one (PCI and USB names) is ten times larger.
userland_hwdb=(60-evdev 60-input-id 60-keyboard 70-mouse 70-pointingstick 70-touchpad)

# --- modules in load order: each after the modules its .modinfo names in depends=
declare -A seen=()
order=()
add_module() {
  local name=$1 file dep
  [ -n "${seen[$name]:-}" ] && return
  seen[$name]=1
  file=$(find "$moddir" -name "$name.ko" -o -name "${name//-/_}.ko" | head -1)
  [ -n "$file" ] || { echo "vm: module $name not in $pkg" >&2; exit 1; }
  for dep in $(tr '\0' '\n' < "$file" | sed -n 's/^depends=//p' | tr ',' ' '); do add_module "$dep"; done
  order+=("$file")
}
for m in "${modules_wanted[@]}"; do add_module "$m"; done

# --- the initramfs, cached by the hash of everything that goes into it
libs_of() { LD_LIBRARY_PATH="$userland_libs" ldd "$1" | sed -n 's/.*=> \(\/[^ ]*\).*/\1/p; s/^\s*\(\/[^ ]*\) .*/\1/p'; }
executables=("$@")
for f in "${support[@]}"; do [ -x "$f" ] && executables+=("$f"); done
for p in "${userland_programs[@]}"; do executables+=("$userland/$p"); done
# wev's output line by line into a file: stdbuf, from this machine.
stdbuf_files=(/usr/bin/stdbuf /usr/libexec/coreutils/libstdbuf.so)
[ -n "$desktop" ] && executables+=("${stdbuf_files[@]}")
executables+=("${python_extensions[@]}")
inputs=$( { echo "$pkg $desktop $peers"; basename "$userland"; cat "$here/init.sh" "$here/run-vm-tests.sh"; sha256sum "${order[@]}" "$@" "${support[@]}" /bin/busybox;
            for p in "${executables[@]}"; do libs_of "$p"; done | sort -u | xargs sha256sum; } | sha256sum | cut -c1-16)
initrd="$cache/initrd-$inputs.cpio.gz"
if [ ! -f "$initrd" ]; then
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  mkdir -p "$stage"/{bin,dev,proc,sys,tmp,modules,tests,opt/korvane}
  cp /bin/busybox "$stage/bin/busybox"
  cp "$here/init.sh" "$stage/init"
  chmod +x "$stage/init"
  for f in "${order[@]}"; do
    cp "$f" "$stage/modules/"
    basename "$f" >> "$stage/modules/order"
  done
  for p in "$@"; do cp "$p" "$stage/tests/"; done
  for f in "${support[@]}"; do cp "$f" "$stage/opt/korvane/"; done
  # udev, libinput and their data where the packages put them; udevd is udevadm under another name.
  mkdir -p "$stage"/{bin,lib/systemd,lib/udev/rules.d,lib/udev/hwdb.d,etc/udev/rules.d,usr/share,run}
  for p in "${userland_programs[@]}"; do mkdir -p "$stage/$(dirname "$p")" && cp "$userland/$p" "$stage/$p"; done
  ln -s /bin/udevadm "$stage/lib/systemd/systemd-udevd"
  cp "$userland"/lib/udev/rules.d/*.rules "$stage/lib/udev/rules.d/"
  cp -r "$userland/usr/share/libinput" "$stage/usr/share/"
  if [ -n "$desktop" ]; then
    mkdir -p "$stage/usr/share/X11" "$stage/usr/libexec/coreutils"
    cp -r "$userland/usr/share/X11/xkb" "$stage/usr/share/X11/"
    # foot's font: fontconfig's configuration and DejaVu, nothing else.
    mkdir -p "$stage/etc" "$stage/usr/share/fonts/truetype"
    cp -r "$userland/etc/fonts" "$stage/etc/"
    cp -r "$userland/usr/share/fontconfig" "$stage/usr/share/"
    cp -r "$userland/usr/share/fonts/truetype/dejavu" "$stage/usr/share/fonts/truetype/"
    # foot wants a UTF-8 locale: glibc's C.UTF-8, from this machine.
    mkdir -p "$stage/usr/lib/locale"
    cp -r /usr/lib/locale/C.utf8 "$stage/usr/lib/locale/"
    for f in "${stdbuf_files[@]}"; do cp "$f" "$stage$f"; done
    # wayfire's option defaults, and the file that leads libglvnd's EGL to Mesa.
    cp -r "$userland/usr/share/wayfire" "$userland/usr/share/glvnd" "$stage/usr/share/"
  fi
  if [ -n "$peers" ]; then
    mkdir -p "$stage/usr/lib/python3"
    cp -r "$userland/usr/lib/python3.11" "$stage/usr/lib/"
    cp -r "$userland/usr/lib/python3/dist-packages" "$stage/usr/lib/python3/"
  fi
  for h in "${userland_hwdb[@]}"; do cp "$userland/lib/udev/hwdb.d/$h.hwdb" "$stage/lib/udev/hwdb.d/"; done
  "$userland/bin/systemd-hwdb" update --root "$stage"
  rm -r "$stage/lib/udev/hwdb.d"
  # The users and groups that the rules name, and a desktop user.
  printf '%s\n' root:x:0:0:root:/root:/bin/sh korvane:x:1000:1000:Korvane:/tmp/korvane:/bin/sh \
    nobody:x:65534:65534:nobody:/nonexistent:/bin/sh > "$stage/etc/passwd"
  printf '%s\n' root:x:0: tty:x:5: disk:x:6: kmem:x:15: dialout:x:20: cdrom:x:24: tape:x:26: audio:x:29: \
    video:x:44: plugdev:x:46: render:x:105: sgx:x:106: kvm:x:107: input:x:104: korvane:x:1000: \
    nogroup:x:65534: > "$stage/etc/group"
  for p in "${executables[@]}"; do
    for lib in $(libs_of "$p"); do
      # A library of the packages goes where the package puts it, the others where they are here.
      dest=${lib#"$userland"}
      mkdir -p "$stage$(dirname "$dest")"
      cp -L "$lib" "$stage$dest"
    done
  done
  # Debug information only makes the image larger and the boot slower.
  find "$stage/tests" "$stage/opt/korvane" -type f -perm -u+x -exec strip --strip-debug {} +
  (cd "$stage" && find . | cpio -o -H newc --quiet | gzip -1) > "$initrd.tmp"
  mv "$initrd.tmp" "$initrd"
  rm -f $(ls "$cache"/initrd-*.cpio.gz | grep -v "$initrd") 2>/dev/null || true
fi

# --- boot, run, power off
log=$(mktemp)
start=$(date +%s)
status=0
timeout --foreground -k 5 "$timeout_s" \
  qemu-system-x86_64 -m 1024 -smp "$cpus" -nographic -no-reboot -nodefaults -serial stdio \
    "${qemu_display[@]}" \
    -kernel "$vmlinuz" -initrd "$initrd" \
    -append "console=ttyS0 panic=-1 quiet loglevel=3${KORVANE_VM_ONLY:+ KORVANE_VM_ONLY=$KORVANE_VM_ONLY}${KORVANE_BENCH_PRESSES:+ KORVANE_BENCH_PRESSES=$KORVANE_BENCH_PRESSES}" \
  < /dev/null > "$log" 2>&1 || status=$?
tr -d '\r' < "$log" | sed -n '/KORVANE-VM-BEGIN/,/^KORVANE-VM-END/p' | { grep -v 'KORVANE-VM-BEGIN\|^KORVANE-VM-END' || true; }
elapsed=$(( $(date +%s) - start ))

passed=$(tr -d '\r' < "$log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' | awk '{s+=$1} END {print s+0}')
failed=$(tr -d '\r' < "$log" | sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' | awk '{s+=$1} END {print s+0}')
crashed=$(tr -d '\r' < "$log" | grep -c '^KORVANE-VM-EXIT .* [1-9][0-9]*$' || true)
finished=$(tr -d '\r' < "$log" | grep -c '^KORVANE-VM-END' || true)
echo "vm: booted $pkg on $cpus processor(s), finished in ${elapsed}s"
if [ "$status" -ne 0 ] || [ "$finished" -eq 0 ]; then
  echo "vm: the VM did not finish (qemu status $status); its console:"
  tr -d '\r' < "$log" | tail -40
  rm -f "$log"
  echo "vm: $passed passed, $((failed + 1)) failed"
  exit 1
fi
rm -f "$log"
echo "vm: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$crashed" -eq 0 ]
