#!/usr/bin/env bash
# Packs the VM's root file system: busybox, the /init script, the cached kernel modules
# with their load order, and the probe program (a static binary), as an uncompressed cpio.
# With the udev folder (udev_cache.sh), the eject guard (static) and its rule, it adds
# systemd-udevd, cdrom_id and 60-cdrom_id.rules, and our rule and guard where the rule
# names it. The probe is also the guest's /bin/orvane, so that the processes it starts to
# hold a lock run a program of that name, as the guard requires.
# Usage: make_initramfs.sh MODULES_DIR PROBE INIT_SCRIPT OUT.cpio [UDEV_DIR GUARD RULE]
set -euo pipefail

modules=$1 probe=$2 init=$3 out=$4
udev=${5:-} guard=${6:-} rule=${7:-}
busybox=$(command -v busybox) || { echo "make_initramfs: busybox-static is missing" >&2; exit 1; }
# The VM has no C library: a dynamic busybox would not start there.
if ldd "$busybox" >/dev/null 2>&1; then
  echo "make_initramfs: $busybox is dynamic; install busybox-static" >&2; exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"  # mktemp makes it 0700, which would shut every user but root out of /
mkdir -p "$stage"/{bin,proc,sys,dev,mnt,modules,run,tmp,etc,usr}
ln -s ../bin "$stage/usr/bin"
cp "$busybox" "$stage/bin/busybox"
cp "$init" "$stage/init"
cp "$probe" "$stage/bin/orvane"
ln -s /bin/orvane "$stage/probe"
cp "$modules"/*.ko "$modules/order" "$stage/modules/"
chmod 755 "$stage/init" "$stage/bin/orvane" "$stage/bin/busybox"

if [ -n "$udev" ]; then
  cp -a "$udev/bin/udevadm" "$stage/bin/"
  mkdir -p "$stage/lib/systemd" "$stage/lib/udev/rules.d" "$stage/lib64"
  ln -s /bin/udevadm "$stage/lib/systemd/systemd-udevd"
  cp -a "$udev/lib/udev/cdrom_id" "$stage/lib/udev/"
  cp -a "$udev/lib/udev/rules.d/60-cdrom_id.rules" "$stage/lib/udev/rules.d/"
  cp -a "$udev/lib/x86_64-linux-gnu" "$stage/lib/"
  cp -a "$udev/lib64/." "$stage/lib64/"
  ln -s ../lib "$stage/usr/lib"
  # A desktop's first user in the cdrom group, and an account outside it.
  printf '%s\n' 'root:x:0:0:root:/root:/bin/sh' 'user:x:1000:1000::/tmp:/bin/sh' \
    'other:x:1001:1001::/tmp:/bin/sh' >"$stage/etc/passwd"
  printf '%s\n' 'root:x:0:' 'cdrom:x:24:user' 'disk:x:6:' 'user:x:1000:' 'other:x:1001:' \
    >"$stage/etc/group"
  # What Debian's 50-udev-default.rules gives CD-ROM nodes, so that udev's events keep them
  # root:cdrom 0660.
  echo 'SUBSYSTEM=="block", KERNEL=="sr[0-9]*", GROUP="cdrom", MODE="0660"' \
    >"$stage/lib/udev/rules.d/50-cdrom-group.rules"
  # The guard goes where the rule runs it from.
  guard_path=$(grep -o 'PROGRAM=="[^ "]*' "$rule" | head -n 1 | cut -d'"' -f2)
  [ -n "$guard_path" ] || { echo "make_initramfs: $rule names no program" >&2; exit 1; }
  mkdir -p "$stage$(dirname "$guard_path")"
  cp "$guard" "$stage$guard_path"
  chmod 755 "$stage$guard_path"
  cp "$rule" "$stage/lib/udev/rules.d/"
fi
(cd "$stage" && find . -print0 | cpio --null -o -H newc --quiet) >"$out"
