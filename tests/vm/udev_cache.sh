#!/usr/bin/env bash
# Keeps Debian's own udev for the VM test in the cache folder: the package is fetched once
# with apt-get (never installed), and systemd-udevd (udevadm), cdrom_id and systemd's
# 60-cdrom_id.rules are copied out with the shared libraries they load, as the VM has none.
# Usage: udev_cache.sh CACHE_DIR   Prints nothing on success; fails loudly.
set -euo pipefail

cache=$1
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
exec 9>"$cache/.udev-lock"
flock 9

out=$cache/udev
[ -s "$out/bin/udevadm" ] && [ -s "$out/ready" ] && exit 0

die() { echo "udev_cache: $*" >&2; exit 1; }

deb=$(ls "$cache"/dl/udev_*_amd64.deb 2>/dev/null | tail -n 1 || true)
if [ -z "$deb" ]; then
  mkdir -p "$cache/dl"
  (cd "$cache/dl" && apt-get download -q udev) ||
    die "could not download udev from the Debian archive; the VM test cannot run without it"
  deb=$(ls "$cache"/dl/udev_*_amd64.deb 2>/dev/null | tail -n 1 || true)
  [ -n "$deb" ] || die "apt-get download left no udev package in $cache/dl"
fi

tmp=$(mktemp -d "$cache/udev.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/pkg" || die "could not unpack $deb"
stage=$tmp/udev
mkdir -p "$stage/bin" "$stage/lib/udev/rules.d" "$stage/lib/x86_64-linux-gnu" "$stage/lib64"
cp "$tmp/pkg/bin/udevadm" "$stage/bin/udevadm"
cp "$tmp/pkg/lib/udev/cdrom_id" "$stage/lib/udev/cdrom_id"
cp "$tmp/pkg/lib/udev/rules.d/60-cdrom_id.rules" "$stage/lib/udev/rules.d/"
# The libraries come from this machine, which runs the same Debian release as the package.
libs=$(ldd "$stage/bin/udevadm" "$stage/lib/udev/cdrom_id") || die "ldd failed on udev's programs"
if grep -q "not found" <<<"$libs"; then
  die "udev's libraries are missing here (make deps installs them): $(grep 'not found' <<<"$libs" | sort -u | tr '\n' ' ')"
fi
for lib in $(awk '/=> \// { print $3 }' <<<"$libs" | sort -u); do
  cp -L "$lib" "$stage/lib/x86_64-linux-gnu/"
done
cp -L /lib64/ld-linux-x86-64.so.2 "$stage/lib64/"
basename "$deb" >"$stage/ready"

rm -rf "$out"
mv "$stage" "$out"
