#!/usr/bin/env bash
# Tests of the Wine prefix helper with stand-ins for wineboot and wineserver on PATH: a
# prefix is ready only once wineboot succeeded, an interrupted set-up of ours is made again
# from nothing, a failed one is tried again, and a prefix that was there before is updated,
# never deleted. Needs no Wine.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/checks.sh"
work=$(mktemp -d /tmp/orvane-prefix-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

# wineboot records each call and makes the prefix's registry, or fails when told to.
mkdir -p "$work/bin"
cat >"$work/bin/wineboot" <<'STUB'
#!/usr/bin/env bash
echo "wineboot $*" >>"$CALLS"
[ -n "${WINEBOOT_FAILS:-}" ] && exit 1
mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/system.reg"
STUB
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
chmod +x "$work/bin/wineboot" "$work/bin/wineserver"
export PATH="$work/bin:$PATH"

# Each row: name | what is in the prefix before | WINEBOOT_FAILS | want: helper's result,
# wineboot calls, stamp, the file "keep" survives
#   before: none (no folder), ready (stamped), ours-interrupted (our marker, registry, a
#   leftover file), theirs (a prefix of someone else's with a file of theirs)
rows=(
    "fresh prefix is made and stamped|none||ok|1|stamp|-"
    "stamped prefix is taken as it is|ready||ok|0|stamp|kept"
    "interrupted set-up of ours is made again from nothing|ours-interrupted||ok|1|stamp|gone"
    "failed wineboot leaves no stamp|none|1|fail|1|none|-"
    "interrupted set-up whose redo fails stays unready|ours-interrupted|1|fail|1|none|gone"
    "someone else's prefix is updated, never deleted|theirs||ok|1|stamp|kept"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name before fails want_result want_calls want_stamp want_keep <<<"$row"
    export WINEPREFIX="$work/case/prefix" CALLS="$work/case/calls"
    rm -rf "$work/case"
    mkdir -p "$work/case"
    : >"$CALLS"
    case $before in
        ready) mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/system.reg" "$WINEPREFIX/.orvane-ready" \
            "$WINEPREFIX/keep" ;;
        ours-interrupted) mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/.orvane-making" \
            "$WINEPREFIX/system.reg" "$WINEPREFIX/keep" ;;
        theirs) mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/system.reg" "$WINEPREFIX/keep" ;;
    esac
    # A fresh shell for each row, as each script sources the helper itself.
    if WINEBOOT_FAILS=$fails bash -c 'source "$1"; prepare_wine_prefix' _ "$here/wine_prefix.sh" \
        2>/dev/null; then result=ok; else result=fail; fi
    calls=$(grep -c '^wineboot' "$CALLS")
    stamp=none
    [ -f "$WINEPREFIX/.orvane-ready" ] && stamp=stamp
    keep=-
    [ "$before" != none ] && { [ -e "$WINEPREFIX/keep" ] && keep=kept || keep=gone; }
    got="$result|$calls|$stamp|$keep"
    wanted="$want_result|$want_calls|$want_stamp|$want_keep"
    if [ "$got" = "$wanted" ]; then pass "$name"; else fail "$name" "got $got, wanted $wanted"; fi
done

# After a failed first set-up, the next call tries again and succeeds.
export WINEPREFIX="$work/retry/prefix" CALLS="$work/retry/calls"
mkdir -p "$work/retry"
: >"$CALLS"
WINEBOOT_FAILS=1 bash -c 'source "$1"; prepare_wine_prefix' _ "$here/wine_prefix.sh" 2>/dev/null
bash -c 'source "$1"; prepare_wine_prefix' _ "$here/wine_prefix.sh" 2>/dev/null
check "a failed set-up is tried again by the next call" test "$(grep -c '^wineboot' "$CALLS")" -eq 2
check "and then the prefix is ready" test -f "$WINEPREFIX/.orvane-ready"
check "and our marker of an unfinished set-up is gone" test ! -e "$WINEPREFIX/.orvane-making"

finish "Wine prefix helper"
