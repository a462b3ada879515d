#!/bin/busybox sh
# The VM's /init: loads the CD-ROM driver stack, waits for both drives, runs the probe
# (the plain driver cases, then the eject button under systemd-udevd) and reports its exit
# status to the host on the second serial port, then powers the VM off.
# A watchdog powers it off too when anything hangs, so the host never waits for nothing.
/bin/busybox --install -s /bin
export PATH=/bin

mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs run /run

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
# The nodes as udev's default rules make them on a desktop (root:cdrom 0660), so that the
# cases run as a desktop user reach them through the cdrom group.
chgrp 24 /dev/sr0 /dev/sr1 && chmod 0660 /dev/sr0 /dev/sr1
ls -l /dev/sr0 /dev/sr1

# The disc's mount point as a desktop's fstab would give it: users may mount it, which is
# how the drive code puts back a disc whose eject was refused.
mkdir -p /mnt/disc /etc
echo "/dev/sr0 /mnt/disc iso9660 ro,noauto,user 0 0" >/etc/fstab
# root's runtime folder, where the program leaves its eject-guard markers; the cases run
# as a desktop user make that user's own.
mkdir -p /run/user/0
chmod 755 /run/user
chmod 700 /run/user/0
export XDG_RUNTIME_DIR=/run/user/0

# First every case that needs no udev: udev locks drives and answers the eject button on
# its own, which the plain driver cases must not see.
GTEST_COLOR=no /probe --gtest_filter=-*EjectButton*
status=$?
[ $status = 0 ] || finish $status

# Then the eject button as a systemd desktop answers it: systemd-udevd with
# 60-cdrom_id.rules, our rule and guard, and the block layer polling the drive for events.
[ -x /bin/udevadm ] || { echo "guest: no udev in this VM"; finish 127; }
echo 2000 >/sys/block/sr0/events_poll_msecs
export UDEVD_LOG=/tmp/udevd.log
SYSTEMD_LOG_LEVEL=debug /lib/systemd/systemd-udevd --debug >"$UDEVD_LOG" 2>&1 &
tries=0
until udevadm control --ping 2>/dev/null; do
  tries=$((tries + 1))
  [ $tries -gt 120 ] && { echo "guest: systemd-udevd did not start"; cat "$UDEVD_LOG"; finish 126; }
  sleep 0.5
done
udevadm trigger --action=add /sys/block/sr0 /sys/block/sr1
udevadm settle -t 60
GTEST_COLOR=no /probe --gtest_filter=*EjectButton*
status=$?
[ $status = 0 ] || { echo "---- udevd log (guard and cdrom_id lines) ----";
  grep -E "orvane|cdrom_id|DISK_EJECT" "$UDEVD_LOG" | grep -v Reading | tail -n 60; }
finish $status
