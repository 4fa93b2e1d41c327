#!/bin/busybox sh
# The VM's first process: mount the kernel's file systems, load the HID modules, run every test
# program, and power off. devtmpfs makes /dev/uhid and /dev/hidrawN appear without udev.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for m in $(cat /modules/order); do insmod "/modules/$m"; done
echo KORVANE-VM-BEGIN
# A root file system open to every user (the initramfs starts as its build folder, 0700), and the
# tools with the data files beside them a portable folder, as a build folder is.
chmod 755 /
mkdir -p /opt/korvane/skins
export KORVANE_TOOLS=/opt/korvane
cd /tests
for t in *; do
  TMPDIR=/tmp "./$t" --gtest_color=no
  echo "KORVANE-VM-EXIT $t $?"
done
echo KORVANE-VM-END
poweroff -f
