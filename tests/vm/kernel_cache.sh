#!/usr/bin/env bash
# Keeps Debian's own kernel for the VM test in a cache folder: the package is fetched once
# with apt-get (never installed), the bootable ELF is cut out of the bzImage, and the CD-ROM
# modules with everything they depend on are copied out in load order.
# Usage: kernel_cache.sh CACHE_DIR MODULE...   Prints nothing on success; fails loudly.
set -euo pipefail

cache=$1
shift
want=("$@")
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# Two test runs may share the cache; the second waits for the first to fill it.
exec 9>"$cache/.lock"
flock 9

stamp="${want[*]}"
if [ -s "$cache/vmlinux" ] && [ -s "$cache/modules/order" ] &&
   [ "$(cat "$cache/modules/wanted" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi

die() { echo "kernel_cache: $*" >&2; exit 1; }

deb=$(ls "$cache"/dl/linux-image-6.1.0-*-amd64_*.deb 2>/dev/null | tail -n 1 || true)
if [ -z "$deb" ]; then
  # The metapackage names the exact kernel package of the current point release.
  pkg=$(apt-cache depends linux-image-amd64 2>/dev/null |
        awk '/Depends: linux-image-6\.1\.0-.*-amd64$/ { print $2; exit }')
  [ -n "$pkg" ] || die "apt-cache knows no linux-image-6.1.0-*-amd64 (run apt-get update?)"
  mkdir -p "$cache/dl"
  (cd "$cache/dl" && apt-get download -q "$pkg") ||
    die "could not download $pkg from the Debian archive; the VM test cannot run without it"
  deb=$(ls "$cache"/dl/linux-image-6.1.0-*-amd64_*.deb 2>/dev/null | tail -n 1 || true)
  [ -n "$deb" ] || die "apt-get download left no $pkg package in $cache/dl"
fi

tmp=$(mktemp -d "$cache/unpack.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root" || die "could not unpack $deb"
bz=$(ls "$tmp"/root/boot/vmlinuz-* | head -n 1)
kdir=$(ls -d "$tmp"/root/lib/modules/*/ | head -n 1)

# The bzImage holds the kernel ELF as one compressed stream after the setup code. Booting
# the ELF through its PVH entry skips the slow in-guest decompression.
extract() {
  local magic=$1 tool=$2 off
  for off in $(LC_ALL=C grep -obUaP "$magic" "$bz" | cut -d: -f1); do
    tail -c +$((off + 1)) "$bz" | $tool >"$tmp/vmlinux" 2>/dev/null || true
    if [ "$(head -c 4 "$tmp/vmlinux" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
      return 0
    fi
  done
  return 1
}
extract '\xfd7zXZ\x00' 'xz -dc --single-stream' ||
  extract '\x28\xb5\x2f\xfd' 'zstd -dcq' ||
  extract '\x1f\x8b\x08' 'gzip -dc' ||
  die "no kernel ELF found inside $bz"

# Resolves each module's "depends=" from its own .modinfo, dependencies first.
mkdir -p "$tmp/modules"
declare -A placed=()
order=()
place() {
  local name=$1 ko dep deps
  [ -n "${placed[$name]:-}" ] && return 0
  placed[$name]=1
  ko=$(find "$kdir/kernel" -name "$name.ko" -print -quit)
  [ -n "$ko" ] || ko=$(find "$kdir/kernel" -name "${name//_/-}.ko" -print -quit)
  [ -n "$ko" ] || die "module $name is not in $(basename "$deb")"
  deps=$(LC_ALL=C grep -a -o 'depends=[^[:cntrl:]]*' "$ko" | head -n 1 | cut -d= -f2)
  for dep in ${deps//,/ }; do place "$dep"; done
  cp "$ko" "$tmp/modules/$name.ko"
  order+=("$name")
}
for m in "${want[@]}"; do place "$m"; done
printf '%s\n' "${order[@]}" >"$tmp/modules/order"
echo "$stamp" >"$tmp/modules/wanted"

rm -rf "$cache/modules"
mv "$tmp/modules" "$cache/modules"
mv "$tmp/vmlinux" "$cache/vmlinux"
