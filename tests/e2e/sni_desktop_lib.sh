# Shared by the end-to-end scripts that need a StatusNotifierItem desktop (sourced, not run):
# a private X display, a private session bus that starts nothing by itself, xfconfd, and
# xfce4-panel with one panel holding only its systray plugin, which is both the
# org.kde.StatusNotifierWatcher and the host that draws the items and their menus.
# Before sourcing: ART (the artefacts folder). Sets DISPLAY, DBUS_SESSION_BUS_ADDRESS, WORK.

mkdir -p "$ART"
WORK=$(mktemp -d /tmp/orvane-sni.XXXXXX)
FAILS=0
PIDS=()

cleanup() {
    # Newest first: the program, the panel's plugin processes, the panel, xfconfd, the bus,
    # the display. Each by its id.
    local k
    for ((k = ${#PIDS[@]} - 1; k >= 0; k--)); do kill "${PIDS[k]}" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    chmod -R u+rwx "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1"; FAILS=$((FAILS + 1)); }
check() {  # check NAME COMMAND...: PASS when the command succeeds
    local name=$1; shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
# Polls a command every 0.1 s until it succeeds or SECONDS have passed.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}
# Ends the script early, with what the desktop's programs logged.
give_up() {
    echo "FAIL: $1"
    for log in xvfb bus xfconfd panel; do
        [ -s "$WORK/$log.log" ] && sed "s/^/  $log: /" "$WORK/$log.log" | tail -n 20
    done
    exit 1
}

for tool in Xvfb dbus-daemon dbus-send xfce4-panel xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
XFCONFD=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -n1)
[ -x "$XFCONFD" ] || { echo "FAIL: xfconfd is not installed"; exit 1; }

# ---- Display ---------------------------------------------------------------------------
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
exec 3>&-
wait_for 30 test -s "$WORK/display" || give_up "Xvfb did not start"
export DISPLAY=":$(head -n1 "$WORK/display")"

# ---- Session bus: its own socket, no service files, so nothing is started behind our back --
mkdir -p "$WORK/services"
cat >"$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WORK/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bus.conf" --nofork --print-address=1 \
    >"$WORK/bus.addr" 2>"$WORK/bus.log" &
PIDS+=($!)
wait_for 10 test -s "$WORK/bus.addr" || give_up "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus.addr")

bus_name_owned() {
    [[ "$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null)" == *"boolean true"* ]]
}

# ---- xfconfd and the panel, with a configuration of one panel holding only the systray -----
# The panel's and the program's settings stay in the scratch folder.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config NO_AT_BRIDGE=1
unset SESSION_MANAGER XDG_CURRENT_DESKTOP
PANEL_XML=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
mkdir -p "$PANEL_XML"
cat >"$PANEL_XML/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="icon-size" type="uint" value="24"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
"$XFCONFD" >"$WORK/xfconfd.log" 2>&1 &
PIDS+=($!)
wait_for 15 bus_name_owned org.xfce.Xfconf || give_up "xfconfd did not take its name"

xfce4-panel --disable-wm-check >"$WORK/panel.log" 2>&1 &
PANEL=$!
PIDS+=("$PANEL")

watcher_get() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
host_registered() { [[ "$(watcher_get IsStatusNotifierHostRegistered)" == *"boolean true"* ]]; }
# Generous: on a loaded machine the panel takes seconds to load its plugin.
wait_for 60 host_registered || give_up "no StatusNotifierWatcher with a host on the bus"
# The panel may run plugins in processes of their own: they are ended with it, by id.
for child in $(pgrep -P "$PANEL"); do PIDS+=("$child"); done

# The items the watcher lists, one "service/path" a line.
items() { watcher_get RegisteredStatusNotifierItems | grep -o '"[^"]*"' | tr -d '"'; }

# Prints "X Y W H" of the systray plugin's window inside the panel (class wrapper-2.0, or
# the panel's own plugin box); with one item in it, its centre is the item's button.
systray_box() {
    xwininfo -root -tree 2>/dev/null | awk '
        function depth(line) { match(line, /^ */); return RLENGTH }
        /"xfce4-panel": \("xfce4-panel" "Xfce4-panel"\)/ && /1024x/ { panel = depth($0); next }
        panel && depth($0) <= panel { panel = 0 }
        panel && /\("wrapper-2.0" "Wrapper-2.0"\)/ {
            if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/)) {
                split(substr($0, RSTART, RLENGTH), p, /[ x+]+/); print p[5], p[6], p[1], p[2]; exit } }'
}

# Ends the script with the count of failed checks.
finish() {
    if [ "$FAILS" -ne 0 ]; then
        if [ -n "${TRACE:-}" ]; then
            cp "$TRACE" "$ART/sni-trace.log"
            echo "--- last trace lines (all of it in $ART/sni-trace.log)"; tail -n 20 "$TRACE"
        fi
        echo "--- panel log"; tail -n 20 "$WORK/panel.log"
        echo "$FAILS check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
