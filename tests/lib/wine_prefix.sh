# Wine prefixes for the tests, the benchmark and the cross-compiling emulator (sourced, not
# run). Set WINEPREFIX first. Making a prefix takes a lock beside it, so tests that share
# one never make it twice at once, and a stamp written only after `wineboot` succeeded marks
# it ready: a first set-up that was interrupted (a timeout, Ctrl-C) is thrown away and redone
# instead of leaving a half-made prefix that every later run trips over.

export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
WINE_PREFIX_STAMP=.orvane-ready

# Wine without its trace, output without carriage returns; the status is wine's own, so that
# a failed registry write is not hidden behind tr's success.
quiet_wine() {
    WINEDEBUG=-all timeout 60 wine "$@" 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# A fresh wineserver, so that the next program starts with the drives and registry as the
# script left them (Wine keeps a drive's label until its server restarts).
restart_wineserver() {
    WINEDEBUG=-all timeout 30 wineserver -k >/dev/null 2>&1
    WINEDEBUG=-all timeout 30 wineserver -w >/dev/null 2>&1
    true
}

# Makes the prefix unless it is ready. Call it with the lock held. A prefix this helper
# began to make from nothing carries a marker until it is ready and is made afresh when
# found with it; one that was there before (a user's own) is only brought up to date.
make_wine_prefix_locked() {
    [ -n "$WINEPREFIX" ] || return 1
    [ -f "$WINEPREFIX/$WINE_PREFIX_STAMP" ] && return 0
    [ -f "$WINEPREFIX/.orvane-making" ] && rm -rf "$WINEPREFIX"
    if [ ! -e "$WINEPREFIX" ]; then
        mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/.orvane-making" || return 1
    fi
    WINEDEBUG=-all timeout 180 wineboot -i >/dev/null 2>&1 || return 1
    WINEDEBUG=-all timeout 60 wineserver -w || return 1
    [ -f "$WINEPREFIX/system.reg" ] || return 1
    touch "$WINEPREFIX/$WINE_PREFIX_STAMP" && rm -f "$WINEPREFIX/.orvane-making"
}

# prepare_wine_prefix: makes $WINEPREFIX the first time. False when wineboot failed.
prepare_wine_prefix() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        make_wine_prefix_locked
    ) 9>"$WINEPREFIX.lock" || { echo "Wine prefix $WINEPREFIX could not be made" >&2; return 1; }
}

# prepare_wine_cdrom FOLDER [LABEL]: the prefix, with a CD-ROM drive E: that is FOLDER
# (holding a disc labelled LABEL when one is given). The drive is a folder linked as e: and
# marked cdrom in the 64-bit registry view, the one Wine's mount manager reads; restart the
# wineserver before a program should see a new drive or label.
prepare_wine_cdrom() {
    local folder=$1 label=${2-}
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        make_wine_prefix_locked || exit 1
        if [ ! -f "$WINEPREFIX/.orvane-cdrom" ]; then
            quiet_wine reg add 'HKLM\Software\Wine\Drives' /v e: /d cdrom /f /reg:64 \
                >/dev/null && touch "$WINEPREFIX/.orvane-cdrom"
        fi
        mkdir -p "$folder" && ln -sfn "$folder" "$WINEPREFIX/dosdevices/e:" || exit 1
        if [ -n "$label" ]; then printf '%s' "$label" >"$folder/.windows-label"; fi
    ) 9>"$WINEPREFIX.lock" || { echo "Wine prefix $WINEPREFIX: no CD-ROM drive" >&2; return 1; }
}
