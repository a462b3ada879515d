# Shared by the end-to-end scripts that run the program on a Wayland desktop (sourced, not
# run): a private runtime folder, a private session bus that starts only the notification
# server it is given (as a session's bus starts most of them, on the first call), and the
# helpers to drive the program's StatusNotifierItem over D-Bus. Compositors such as sway refuse
# to run as root: as root, everything here runs as an unused uid, named by an nss_wrapper
# passwd file (/etc is not touched). Every process started is ended by its id at the end.
# Before sourcing: ART (the artefacts folder). Sets WORK, RUN_AS (a command prefix),
# DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR; bring_up_bus [NOTIFY_EXEC] starts the bus.

source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)/checks.sh"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)/session_bus.sh"

# Fails at once when one of the tools the desktop needs is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    done
}
# Ends the run with its reason and the last lines of each log named (in $WORK).
give_up_showing() {
    local reason=$1 log
    shift
    echo "FAIL: $reason"
    for log in "$@"; do
        [ -s "$WORK/$log.log" ] && tail -n 15 "$WORK/$log.log" | sed "s/^/  $log: /"
    done
    exit 1
}

mkdir -p "$ART"
WORK=$(mktemp -d /tmp/orvane-wayland.XXXXXX)
chmod 755 "$WORK"
PIDS=()

# The process ids of every client of the session bus: the services it started on demand
# (which it does not keep as its children) among them.
bus_clients() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return
    local name
    for name in $("${RUN_AS[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null |
        grep -o '"[^"]*"' | tr -d '"' | grep '^:'); do
        "${RUN_AS[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" \
            2>/dev/null | awk '/uint32/ { print $2 }'
    done | sort -u
}

cleanup() {
    # The bus's clients first, each by its id; then newest first what was started here.
    local k pid clients
    clients=$(bus_clients)
    for pid in $clients; do
        [ "$pid" != "$$" ] && kill "$pid" 2>/dev/null
    done
    for ((k = ${#PIDS[@]} - 1; k >= 0; k--)); do kill "${PIDS[k]}" 2>/dev/null; done
    # The bus's clients are not children of this script: wait for them here, a bounded time.
    gone() { for pid in $clients; do kill -0 "$pid" 2>/dev/null && return 1; done; return 0; }
    wait_for 5 gone || for pid in $clients; do kill -KILL "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 143' INT TERM HUP

# ---- The account everything runs as --------------------------------------------------------
RUN_AS=()
if [ "$(id -u)" = 0 ]; then
    NSS=$(ls /usr/lib/*/libnss_wrapper.so 2>/dev/null | head -n1)
    [ -n "$NSS" ] || { echo "FAIL: libnss-wrapper is not installed"; exit 1; }
    TEST_UID=47110
    echo "orvane-test:x:$TEST_UID:$TEST_UID:Orvane test:$WORK/home:/bin/sh" >"$WORK/passwd"
    echo "orvane-test:x:$TEST_UID:" >"$WORK/group"
    RUN_AS=(setpriv "--reuid=$TEST_UID" "--regid=$TEST_UID" --clear-groups
            env "LD_PRELOAD=$NSS" "NSS_WRAPPER_PASSWD=$WORK/passwd" "NSS_WRAPPER_GROUP=$WORK/group")
fi
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$HOME/.config" "$XDG_RUNTIME_DIR" "$WORK/services"
chmod 700 "$XDG_RUNTIME_DIR"
[ -n "${TEST_UID:-}" ] && chown -R "$TEST_UID:$TEST_UID" "$HOME" "$XDG_RUNTIME_DIR" "$WORK/services"
unset DISPLAY WAYLAND_DISPLAY SESSION_MANAGER XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
export NO_AT_BRIDGE=1

# Starts a command as the test account in the background, noting its id.
start() {
    local log=$1
    shift
    "${RUN_AS[@]}" "$@" >"$WORK/$log.log" 2>&1 &
    PIDS+=($!)
}

# ---- Session bus: its own socket, one service it may start ---------------------------------
# bring_up_bus [EXEC]: the bus, with EXEC as the org.freedesktop.Notifications server it
# starts on demand (none when the desktop is its own server); every call to that service is
# recorded by dbus-monitor in $WORK/monitor.log, the item's signals in $WORK/item-signals.log,
# the calls that read properties in $WORK/property-calls.log.
bring_up_bus() {
    [ -n "${1:-}" ] && printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=%s\n' \
        "$1" >"$WORK/services/notifications.service"
    session_bus_config "unix:path=$XDG_RUNTIME_DIR/bus" "$WORK/services" >"$WORK/bus.conf"
    "${RUN_AS[@]}" dbus-daemon --config-file="$WORK/bus.conf" --nofork --print-address=1 \
        >"$WORK/bus.addr" 2>"$WORK/bus.log" &
    BUS_PID=$!
    PIDS+=("$BUS_PID")
    wait_for 10 test -s "$WORK/bus.addr" || { echo "FAIL: dbus-daemon did not start"; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus.addr")
    start monitor dbus-monitor --session "interface='org.freedesktop.Notifications'"
    # The item's change signals, as a host sees them.
    start item-signals dbus-monitor --session "type='signal',interface='org.kde.StatusNotifierItem'"
    # The properties hosts read, to tell when a host fetched the item's new picture.
    start property-calls dbus-monitor --session \
        "type='method_call',interface='org.freedesktop.DBus.Properties'"
    sleep 0.3
}

bus_call() { "${RUN_AS[@]}" dbus-send --session --print-reply "$@" 2>&1; }

watcher_get() {
    bus_call --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1"
}
host_registered() { [[ "$(watcher_get IsStatusNotifierHostRegistered)" == *"boolean true"* ]]; }
# The items the watcher lists, one "service/path" a line.
items() { watcher_get RegisteredStatusNotifierItems | grep -o '"[^"]*"' | tr -d '"'; }

# After the program's item registered: SVC, OBJ and MENU name it.
item_found() {
    local item
    item=$(items | head -n1)
    [ -n "$item" ] || return 1
    if [[ $item == *@/* ]]; then  # "service@/path", as GNOME's extension lists them
        SVC=${item%%@*}
        OBJ=${item#*@}
    else  # "service/path", or the service alone
        SVC=${item%%/*}
        OBJ=/${item#*/}
        [ "$OBJ" = "/$item" ] && OBJ=/StatusNotifierItem
    fi
    MENU=$(item_get Menu | awk '/object path/ { gsub(/"/, "", $4); print $4 }')
    return 0
}
item_get() {
    bus_call --dest="$SVC" "$OBJ" org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierItem "string:$1"
}
item_call() { bus_call --dest="$SVC" "$OBJ" "org.kde.StatusNotifierItem.$1" "${@:2}" >/dev/null; }
# "ID|label" for every entry of the exported menu, as a host reads it.
menu_entries() {
    bus_call --dest="$SVC" "$MENU" com.canonical.dbusmenu.GetLayout int32:0 int32:-1 \
        array:string:label | awk '$1 == "int32" { id = $2 }
        /string "label"/ { want = 1; next }
        want && /variant/ { sub(/^[^"]*"/, ""); sub(/"[^"]*$/, ""); print id "|" $0; want = 0 }'
}
# Clicks the exported menu's entry whose label starts with TEXT, as a host does.
menu_click() {
    local id
    id=$(menu_entries | awk -F'|' -v want="$1" 'index($2, want) == 1 { print $1; exit }')
    [ -n "$id" ] || { echo "  no menu entry '$1' in: $(menu_entries | tr '\n' ' ')"; return 1; }
    bus_call --dest="$SVC" "$MENU" com.canonical.dbusmenu.Event "int32:$id" string:clicked \
        variant:int32:0 uint32:0 >/dev/null
}
item_is_menu() { [[ "$(item_get ItemIsMenu)" == *"boolean $1"* ]]; }

# The Notify calls dbus-monitor saw: "summary|body" a line.
notifications() {
    awk '/member=Notify/ { n = 1; next }
         n && /^   string / { s[n++] = $0; if (n == 5) { print s[3] "|" s[4]; n = 0 } }' \
        "$WORK/monitor.log" | sed 's/   string "//g; s/"|/|/; s/"$//'
}
no_empty_notification() { ! notifications | grep -qx '|'; }
