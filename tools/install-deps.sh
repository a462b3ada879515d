#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Safe to run again: it only installs what is missing. Pass "run" for the subset that
# `make run` needs (the Linux program and a virtual display), nothing for everything.
set -euo pipefail

want_run=(cmake ninja-build g++ make pkg-config qt6-base-dev qt6-base-dev-tools libxcb1-dev
          libqt6svg6 qt6-qpa-plugins libblkid-dev libx11-dev xvfb trayer xdotool x11-utils imagemagick
          dbus-x11 fonts-dejavu-core)
want_test=(libgtest-dev googletest g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine64
           wine32:i386 fonts-wine xorriso qemu-system-x86 busybox-static cpio hyperfine time
           udftools locales python3 xz-utils dbus-daemon)
# The formatting check that `make test` runs (Debian 12's clang-format is version 14).
want_test+=(clang-format)

case "${1:-all}" in
  run) want=("${want_run[@]}") ;;
  *) want=("${want_run[@]}" "${want_test[@]}") ;;
esac

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
