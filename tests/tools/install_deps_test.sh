#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for id, sudo, dpkg, dpkg-query and apt-get that
# log what they were asked: the non-interactive front end reaches apt-get through sudo, i386
# is added only on amd64 hosts, an interrupted dpkg is finished before installing, and
# nothing runs when nothing is missing.
# Usage: install_deps_test.sh
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WORK=$(mktemp -d /tmp/orvane-deps-test.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
FAILS=0
mkdir -p "$WORK/bin"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$WORK/bin/$1"; chmod +x "$WORK/bin/$1"; }
# Every stand-in logs "name args [frontend]" with the front end it saw.
LOGLINE='echo "$(basename "$0") $* [${DEBIAN_FRONTEND:-interactive}]" >>"$STUB_LOG"'
stub id 'echo "$STUB_UID"'
# sudo resets the environment: exported variables do not reach the command.
stub sudo "$LOGLINE"'; exec env -u DEBIAN_FRONTEND "$@"'
stub apt-get "$LOGLINE"
stub dpkg 'case "$1" in
  --print-architecture) echo "$STUB_ARCH" ;;
  --print-foreign-architectures) ;;
  *) '"$LOGLINE"' ;;
esac'
# Installed: everything except the packages named in $STUB_MISSING.
stub dpkg-query 'for p in $STUB_MISSING; do [ "$p" = "${@: -1}" ] && exit 1; done; echo "install ok installed"'

# run_case NAME UID HOST_ARCH "MISSING PACKAGES" <<< LINES: the log must hold the lines in
# their order; a line starting with "!" must not be in it at all.
run_case() {
    local name=$1 uid=$2 arch=$3 missing=$4 expected log="$WORK/log" status ok=1 at=0 line found
    expected=$(cat)
    : >"$log"
    # The caller's own front end must not help: a sudo'd command sees only what is passed.
    env -u DEBIAN_FRONTEND PATH="$WORK/bin:$PATH" STUB_LOG="$log" STUB_UID="$uid" \
        STUB_ARCH="$arch" STUB_MISSING="$missing" \
        bash "$ROOT/tools/install-deps.sh" all >/dev/null 2>&1
    status=$?
    [ "$status" = 0 ] || { ok=0; echo "  exit status $status"; }
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        if [[ $line == !* ]]; then
            grep -qxF -- "${line#!}" "$log" && { ok=0; echo "  unwanted: ${line#!}"; }
            continue
        fi
        found=$(grep -nxF -- "$line" "$log" | awk -F: -v after="$at" '$1 > after {print $1; exit}')
        if [ -z "$found" ]; then ok=0; echo "  missing or out of order: $line"; else at=$found; fi
    done <<<"$expected"
    if [ "$ok" = 1 ]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name"
        sed 's/^/  log: /' "$log"
        FAILS=$((FAILS + 1))
    fi
}

run_case "root on amd64" 0 amd64 "xvfb wine32:i386" <<'LINES'
dpkg --add-architecture i386 [noninteractive]
dpkg --configure -a [noninteractive]
apt-get update -qq [noninteractive]
apt-get install -y -qq --no-install-recommends xvfb wine32:i386 [noninteractive]
LINES
run_case "a user on amd64: the front end reaches apt-get through sudo" 1000 amd64 "xvfb" <<'LINES'
dpkg --configure -a [noninteractive]
apt-get update -qq [noninteractive]
apt-get install -y -qq --no-install-recommends xvfb [noninteractive]
!apt-get install -y -qq --no-install-recommends xvfb [interactive]
LINES
run_case "root on arm64: no i386" 0 arm64 "xvfb wine32:i386" <<'LINES'
!dpkg --add-architecture i386 [noninteractive]
dpkg --configure -a [noninteractive]
apt-get install -y -qq --no-install-recommends xvfb [noninteractive]
LINES
run_case "arm64 with only i386 packages missing: nothing runs" 0 arm64 "wine32:i386" <<'LINES'
!dpkg --configure -a [noninteractive]
!apt-get update -qq [noninteractive]
LINES
run_case "nothing missing: nothing runs" 1000 amd64 "" <<'LINES'
!dpkg --configure -a [noninteractive]
!apt-get update -qq [noninteractive]
LINES

if [ "$FAILS" -ne 0 ]; then
    echo "$FAILS case(s) failed"
    exit 1
fi
echo "all checks passed"
