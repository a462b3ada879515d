#!/usr/bin/env bash
# Runs the drive probe inside a small QEMU machine on the kernel's real sr/cdrom drivers:
# fetches Debian's kernel and udev into a cache on first use, packs a busybox root with the
# probe, udev, the eject guard and its rule, makes the test disc, boots, and lets the host
# check each tray and lock through QEMU.
# Usage: run_vm_test.sh PROBE WORK_DIR CACHE_DIR GUARD RULE
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
probe=$1 work=$2 cache=$3 guard=$4 rule=$5

fail() { echo "run_vm_test: FAIL: $*" >&2; exit 1; }

for tool in qemu-system-x86_64 xorriso cpio busybox python3 dpkg-deb apt-get flock timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing (make deps installs it)"
done
[ -x "$probe" ] || fail "no probe program at $probe"
[ -x "$guard" ] || fail "no eject guard at $guard"
[ -s "$rule" ] || fail "no eject-guard rule at $rule"

# The CD-ROM stack (SCSI core, cdrom, sr, the PIIX IDE host), ISO 9660 for the mount case,
# and the virtio SCSI controller that drives are plugged into while the guest runs;
# kernel_cache.sh adds whatever these depend on.
bash "$here/kernel_cache.sh" "$cache" scsi_mod cdrom sr_mod libata ata_piix isofs \
  virtio_pci virtio_scsi ||
  fail "the kernel for the VM could not be prepared"
bash "$here/udev_cache.sh" "$cache" || fail "udev for the VM could not be prepared"

mkdir -p "$work"
rm -rf "$work/disc" "$work/disc.iso" "$work/initramfs.cpio" "$work/console.log"
mkdir -p "$work/disc"
echo "A file on the test disc." >"$work/disc/readme.txt"
xorriso -as mkisofs -quiet -V MYDISC -o "$work/disc.iso" "$work/disc" ||
  fail "xorriso could not make the test disc"

bash "$here/make_initramfs.sh" "$cache/modules" "$probe" "$here/guest_init.sh" \
  "$work/initramfs.cpio" "$cache/udev" "$guard" "$rule" || fail "the VM's root file system could not be packed"

status=0
timeout -k 10 440 python3 -B "$here/vm_host.py" --kernel "$cache/vmlinux" \
  --initrd "$work/initramfs.cpio" --iso "$work/disc.iso" --console "$work/console.log" \
  --timeout 420 --guest-watchdog 360 || status=$?
[ "$status" = 0 ] || fail "the probe in the VM reported failure (status $status)"
echo "run_vm_test: every case passed on the real drivers"
