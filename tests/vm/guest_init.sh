#!/bin/busybox sh
# The VM's /init: loads the CD-ROM driver stack, waits for both drives, runs the probe and
# reports its exit status to the host on the second serial port, then powers the VM off.
# A watchdog powers it off too when anything hangs, so the host never waits for nothing.
/bin/busybox --install -s /bin
export PATH=/bin

mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev

# With -no-reboot on the QEMU side, a reboot ends the VM at once.
finish() {
  echo "DONE $1" >/dev/ttyS1
  sync
  reboot -f
}

(sleep "${VM_WATCHDOG:-150}"; echo "guest watchdog: the probe did not finish"; finish 124) &

for m in $(cat /modules/order); do
  insmod "/modules/$m.ko" || { echo "guest: insmod $m failed"; finish 125; }
done

tries=0
until [ -b /dev/sr0 ] && [ -b /dev/sr1 ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ]; then
    echo "guest: the CD-ROM drives did not appear"; ls -l /dev; finish 126
  fi
  sleep 0.1
done
ls -l /dev/sr0 /dev/sr1

# The disc's mount point as a desktop's fstab would give it: users may mount it, which is
# how the drive code puts back a disc whose eject was refused.
mkdir -p /mnt/disc /etc
echo "/dev/sr0 /mnt/disc iso9660 ro,noauto,user 0 0" >/etc/fstab
GTEST_COLOR=no /probe
finish $?
