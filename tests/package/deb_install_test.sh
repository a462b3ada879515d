#!/usr/bin/env bash
# The Debian package end to end, as root on this machine: build it, check it with lintian,
# install it with apt-get, check the installed files (version, desktop entry, AppStream
# metainfo, icons, help page), start /usr/bin/orvane on a private X display with a tray and
# see its icon dock, then remove it and check that nothing of it is left in /usr.
# Whatever happens after the install, the exit removes the package again; a run that was
# killed is cleaned up by the next one (the stamp file says the package was ours).
# Usage: deb_install_test.sh BUILD_DIR VERSION PACKAGE_DIR
set -uo pipefail

BUILD=${1:?usage: deb_install_test.sh BUILD_DIR VERSION PACKAGE_DIR}
VERSION=${2:?version}
PACKAGES=${3:?package folder}
APP_ID=example.orvane.Orvane
STAMP=/var/tmp/orvane-package-test.installed
APT=(apt-get -y -q -o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
installed() { dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q 'install ok installed'; }
purge_ours() {
    if [ -e "$STAMP" ]; then
        # A run killed inside apt leaves dpkg half done, which blocks every later apt call.
        local out
        out=$(dpkg --configure -a 2>&1) || echo "$out"
        out=$("${APT[@]}" purge orvane 2>&1) || echo "$out"
        installed || rm -f "$STAMP"
    fi
}
purge_ours
if installed || [ -n "$(find /usr -iname '*orvane*' -print -quit)" ]; then
    echo "FAIL: Orvane is already installed here (not by this test); remove it first:"
    find /usr -iname '*orvane*' | head
    exit 1
fi

PROG=/usr/bin/orvane
ART=$BUILD/artifacts
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/linux_e2e_lib.sh"
trap 'purge_ours; cleanup' EXIT
trap 'exit 143' INT TERM HUP

# ---- Build and inspect the package -------------------------------------------------------
DEB="$PACKAGES/orvane_${VERSION}_$(dpkg --print-architecture).deb"
rm -f "$DEB"
(cd "$BUILD" && cpack --config CPackConfig.cmake) >"$WORK/cpack.log" 2>&1 ||
    { echo "FAIL: packing failed"; cat "$WORK/cpack.log"; exit 1; }
[ -f "$DEB" ] || { echo "FAIL: $DEB was not made"; ls "$PACKAGES"; exit 1; }
check "package: version is the project's" \
    test "$(dpkg-deb -f "$DEB" Version)" = "$VERSION"
depends=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depends"
check "package: Depends computed from the program's libraries" \
    grep -q 'libqt6widgets6' <<<"$depends"
check "package: Depends names Qt's wayland platform, which no library link brings" \
    grep -qw 'qt6-wayland' <<<"$depends"
if command -v lintian >/dev/null; then
    lintian --fail-on error --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1
    status=$?
    sed 's/^/  lintian: /' "$WORK/lintian.log"
    check "package: lintian finds no error" test "$status" = 0
else
    fail "package: lintian is not installed"
fi

# ---- Install -------------------------------------------------------------------------------
touch "$STAMP"
"${APT[@]}" --no-install-recommends install "$DEB" >"$WORK/install.log" 2>&1
check "install: apt-get installs the package" installed || cat "$WORK/install.log"
dpkg -L orvane | sort >"$WORK/files"

check "installed: the program is /usr/bin/orvane" test -x "$PROG"
check "installed: --version names the version" test "$("$PROG" --version)" = "orvane $VERSION"
check "installed: --help shows the usage" bash -c '"$1" --help | head -n1 | grep -q "^Usage: orvane"' _ "$PROG"
"$PROG" --no-such-option >"$WORK/out" 2>"$WORK/err"
status=$?
check "installed: an unknown option ends with status 2" test "$status" = 2
check "installed: ... and one line that names it" \
    bash -c '[ "$(wc -l <"$1")" = 1 ] && grep -q -- "--no-such-option" "$1"' _ "$WORK/err"
check "installed: the help page is where the program looks" test -f /usr/share/orvane/Help.htm
check "installed: desktop-file-validate accepts the entry" \
    desktop-file-validate "/usr/share/applications/$APP_ID.desktop"
check "installed: appstreamcli accepts the metainfo" \
    appstreamcli validate --no-net "/usr/share/metainfo/$APP_ID.metainfo.xml"
check "installed: the AppStream release is this version" \
    grep -q "<release version=\"$VERSION\"" "/usr/share/metainfo/$APP_ID.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png
    check "installed: the ${size}px icon is a ${size}x${size} PNG" \
        bash -c 'file -b "$1" | grep -q "^PNG image data, $2 x $2,"' _ "$icon" "$size"
done
check "installed: the manual page" test -s /usr/share/man/man1/orvane.1.gz
check "installed: the copyright file names the licence" \
    grep -q '^License: Expat' /usr/share/doc/orvane/copyright

# ---- Run it from /usr/bin ------------------------------------------------------------------
# Web pages open with a recorder of its arguments, so the help page's path can be read back.
export XDG_DATA_HOME="$WORK/data"
HELP_ARGS="$WORK/help-args"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/mime" "$XDG_CONFIG_HOME" "$WORK/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s.part" && mv "%s.part" "%s"\n' \
    "$HELP_ARGS" "$HELP_ARGS" "$HELP_ARGS" >"$WORK/bin/record"
chmod +x "$WORK/bin/record"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=text/html;\n' \
    "$WORK/bin/record" >"$XDG_DATA_HOME/applications/orvane-test-recorder.desktop"
printf '50:text/html:*.htm\n50:text/html:*.html\n' >"$XDG_DATA_HOME/mime/globs2"
printf '[Default Applications]\ntext/html=orvane-test-recorder.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"

ENTRY="$XDG_CONFIG_HOME/autostart/orvane.desktop"
start_program
check "running: the icon docks" wait_for 20 icon_docked
check "running: the autostart entry names /usr/bin/orvane" \
    wait_for 10 grep -qxF "Exec=$PROG" "$ENTRY"
# "Help" is the last entry but one: Up from nothing selected picks "Exit Orvane", then "Help".
if open_menu; then
    xdotool key Up Up Return
    check "running: Help opens the installed help page" \
        wait_for 15 grep -qxE '(file://)?/usr/share/orvane/Help.htm' "$HELP_ARGS"
    [ -f "$HELP_ARGS" ] && sed 's/^/  help opened with: /' "$HELP_ARGS"
else
    fail "running: the tray menu opens"
fi
kill -TERM "$APP" 2>/dev/null
check "running: ends on SIGTERM" wait_for 20 ended

# ---- Remove --------------------------------------------------------------------------------
"${APT[@]}" purge orvane >"$WORK/purge.log" 2>&1
check "remove: apt-get removes the package" bash -c '! dpkg-query -W -f="\${Status}" orvane 2>/dev/null | grep -q installed'
installed || rm -f "$STAMP"
left=$(while read -r path; do
           case "$path" in /usr/*) [ -e "$path" ] && [ ! -d "$path" ] && echo "$path" ;; esac
       done <"$WORK/files")
left+=$(find /usr -iname '*orvane*' 2>/dev/null)
check "remove: nothing of the package is left in /usr" test -z "$left"
[ -z "$left" ] || echo "$left" | sed 's/^/  left: /'

finish
