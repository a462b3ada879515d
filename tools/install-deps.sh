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
# StatusNotifierItem desktops for the end-to-end tests: xfce4-panel's systray with xfconfd,
# and gtk-sni-tray-standalone.
want_test+=(xfce4-panel xfconf haskell-gtk-sni-tray-utils)
# The Wayland desktop of the end-to-end tests: sway (headless) with waybar's tray, mako as
# the notification server, grim for screenshots, nss_wrapper to name the account sway runs
# as; the program's own Qt wayland platform.
want_test+=(sway waybar mako-notifier grim libnss-wrapper qt6-wayland)
# GNOME Shell (headless) with the AppIndicator extension, its settings compiled with dconf,
# and gjs, which runs the shell's notification service.
want_test+=(gnome-shell gnome-shell-extension-appindicator dconf-cli gjs)
# KDE Plasma (headless): kwin_wayland, plasmashell with its desktop shell, and Qt 5's
# wayland platform, which Plasma's programs run on.
want_test+=(kwin-wayland plasma-workspace plasma-desktop qtwayland5)
# The VM test's udev (fetched with apt-get download, never installed) loads these libraries
# from this machine.
want_test+=(libkmod2 libacl1 libcap2 libssl3 libselinux1 libpcre2-8-0 libzstd1 liblzma5)
# Packaging: the icon tool's PNG compression (every build draws the icons), the Debian
# package's checks, the Windows resource readers.
want_run+=(zlib1g-dev)
want_test+=(dpkg-dev fakeroot file lintian desktop-file-utils appstream icoutils unzip)
# The Windows installer: wixl builds the MSI, msitools' msibuild mends a table and msiinfo
# reads them back (the build and the tests).
want_test+=(wixl msitools)
# The end-to-end test's small X session manager is built on the session management library.
want_test+=(libsm-dev libice-dev)
# USB drives that come and go: the program follows udev's device events through libudev.
want_run+=(libudev-dev)
# Opening documents and folders through GIO; the stand-in UDisks2 service of the mount tests.
want_run+=(libglib2.0-dev); want_test+=(python3-dbus python3-gi)
want_test+=(libglib2.0-bin systemd)  # gdbus and busctl: the command service's D-Bus test
want_test+=(clang-14 libclang-rt-14-dev)  # make fuzz: clang's libFuzzer and sanitizer runtimes
# The formatting check that `make test` runs (Debian 12's clang-format is version 14).
want_test+=(clang-format)

case "${1:-all}" in
  run) want=("${want_run[@]}") ;;
  *) want=("${want_run[@]}" "${want_test[@]}") ;;
esac

# sudo drops exported variables, so the non-interactive front end goes on each command line.
SUDO=(env DEBIAN_FRONTEND=noninteractive)
[ "$(id -u)" = 0 ] || SUDO=(sudo env DEBIAN_FRONTEND=noninteractive)

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The 32-bit Wine packages exist only as a foreign architecture of an amd64 host; elsewhere
# (an arm64 host, say) they are left out rather than breaking the whole install.
if [ "$(dpkg --print-architecture)" != amd64 ]; then
  kept=()
  for p in "${missing[@]}"; do [[ $p == *:i386 ]] || kept+=("$p"); done
  missing=("${kept[@]}")
  [ ${#missing[@]} -eq 0 ] && exit 0
elif printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || "${SUDO[@]}" dpkg --add-architecture i386
fi

echo "install-deps: installing ${missing[*]}"
# An install interrupted earlier (Ctrl-C, a lost connection) leaves dpkg half done, and then
# every apt-get refuses to run until it is finished.
"${SUDO[@]}" dpkg --configure -a
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
