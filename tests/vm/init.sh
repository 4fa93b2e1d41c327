#!/bin/busybox sh
# The VM's first process: mount the kernel's file systems, load the HID modules, run every test
# program, and power off. devtmpfs makes the nodes (/dev/uhid, /dev/hidrawN, /dev/input/eventN);
# udevd adds what a desktop system has on top: properties, tags, the hardware database.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs -o mode=755 tmpfs /run
mkdir -p /dev/shm && mount -t tmpfs -o mode=1777 tmpfs /dev/shm
# Terminals (foot, in the desktop check) take a pseudo-terminal.
mkdir -p /dev/pts && mount -t devpts -o mode=620,ptmxmode=666 devpts /dev/pts
for m in $(cat /modules/order); do insmod "/modules/$m"; done
# A root file system open to every user (the initramfs starts as its build folder, 0700), and the
# tools with the data files beside them a portable folder, as a build folder is.
chmod 755 /
mkdir -p /opt/korvane/skins
# udev as a desktop system runs it, with the mouse's rule installed, and every device present
# processed before the first test.
[ -x /opt/korvane/korvanectl ] && /opt/korvane/korvanectl udev-rule --built-in > /etc/udev/rules.d/70-korvane.rules
/lib/systemd/systemd-udevd --daemon --resolve-names=never
udevadm trigger --type=subsystems --action=add
udevadm trigger --type=devices --action=add
udevadm settle --timeout=60 || echo "vm: udevadm settle timed out"
echo KORVANE-VM-BEGIN
export KORVANE_TOOLS=/opt/korvane
cd /tests
for t in ${KORVANE_VM_ONLY:-*}; do
  TMPDIR=/tmp "./$t" --gtest_color=no
  echo "KORVANE-VM-EXIT $t $?"
done
echo KORVANE-VM-END
poweroff -f
