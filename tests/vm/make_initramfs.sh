#!/usr/bin/env bash
# Packs the VM's root file system: busybox, the /init script, the cached kernel modules
# with their load order, and the probe program (a static binary), as an uncompressed cpio.
# Usage: make_initramfs.sh MODULES_DIR PROBE INIT_SCRIPT OUT.cpio
set -euo pipefail

modules=$1 probe=$2 init=$3 out=$4
busybox=$(command -v busybox) || { echo "make_initramfs: busybox-static is missing" >&2; exit 1; }
# The VM has no C library: a dynamic busybox would not start there.
if ldd "$busybox" >/dev/null 2>&1; then
  echo "make_initramfs: $busybox is dynamic; install busybox-static" >&2; exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"  # mktemp makes it 0700, which would shut every user but root out of /
mkdir -p "$stage"/{bin,proc,sys,dev,mnt,modules}
cp "$busybox" "$stage/bin/busybox"
cp "$init" "$stage/init"
cp "$probe" "$stage/probe"
cp "$modules"/*.ko "$modules/order" "$stage/modules/"
chmod 755 "$stage/init" "$stage/probe" "$stage/bin/busybox"
(cd "$stage" && find . -print0 | cpio --null -o -H newc --quiet) >"$out"
