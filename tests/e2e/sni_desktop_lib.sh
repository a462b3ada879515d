# Shared by the end-to-end scripts that need a StatusNotifierItem desktop (sourced, not run):
# a private X display, a private session bus that starts nothing by itself, and one host that
# is also the org.kde.StatusNotifierWatcher and draws the items and their menus:
#   SNI_HOST=xfce4-panel (the default): xfconfd and xfce4-panel with one panel holding only
#     its systray plugin;
#   SNI_HOST=gtk-sni-tray: gtk-sni-tray-standalone, a bare bar of items, with its own watcher.
# Before sourcing: ART (the artefacts folder). Sets DISPLAY, DBUS_SESSION_BUS_ADDRESS, WORK;
# item_button prints "X Y", the centre of the one item's button on the screen.

LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)
source "$LIB/checks.sh"
source "$LIB/tray_display.sh"
source "$LIB/session_bus.sh"

mkdir -p "$ART"
WORK=$(mktemp -d /tmp/orvane-sni.XXXXXX)
PIDS=()

cleanup() {
    # Newest first: the program, the panel's plugin processes, the panel, xfconfd, the bus,
    # then the display. Each by its id.
    local k
    for ((k = ${#PIDS[@]} - 1; k >= 0; k--)); do kill "${PIDS[k]}" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    stop_tray_display
    chmod -R u+rwx "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Ends the script early, with what the desktop's programs logged.
give_up() {
    echo "FAIL: $1"
    if [ -n "${PANEL:-}" ]; then
        kill -0 "$PANEL" 2>/dev/null && echo "  the host ($SNI_HOST) is running" ||
            echo "  the host ($SNI_HOST) has ended"
    fi
    for log in xvfb bus xfconfd panel; do
        [ -s "$WORK/$log.log" ] && sed "s/^/  $log: /" "$WORK/$log.log" | tail -n 20
    done
    exit 1
}

SNI_HOST=${SNI_HOST:-xfce4-panel}
case $SNI_HOST in
    xfce4-panel) HOST_TOOLS=(xfce4-panel xwininfo) ;;
    gtk-sni-tray) HOST_TOOLS=(gtk-sni-tray-standalone convert) ;;
    *) echo "FAIL: unknown SNI_HOST $SNI_HOST"; exit 1 ;;
esac
for tool in Xvfb dbus-daemon dbus-send xdotool import "${HOST_TOOLS[@]}"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
if [ "$SNI_HOST" = xfce4-panel ]; then
    XFCONFD=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -n1)
    [ -x "$XFCONFD" ] || { echo "FAIL: xfconfd is not installed"; exit 1; }
fi

# ---- Display ---------------------------------------------------------------------------
start_display "$WORK" 2>/dev/null || give_up "Xvfb did not start"

# ---- Session bus: its own socket, no service files, so nothing is started behind our back --
mkdir -p "$WORK/services"
session_bus_config "unix:path=$WORK/bus" "$WORK/services" >"$WORK/bus.conf"
dbus-daemon --config-file="$WORK/bus.conf" --nofork --print-address=1 \
    >"$WORK/bus.addr" 2>"$WORK/bus.log" &
PIDS+=($!)
wait_for 10 test -s "$WORK/bus.addr" || give_up "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus.addr")

bus_name_owned() {
    [[ "$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null)" == *"boolean true"* ]]
}

watcher_get() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
        /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
        string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
host_registered() { [[ "$(watcher_get IsStatusNotifierHostRegistered)" == *"boolean true"* ]]; }

# The host's settings, and the program's, stay in the scratch folder.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config NO_AT_BRIDGE=1
unset SESSION_MANAGER XDG_CURRENT_DESKTOP
mkdir -p "$XDG_CONFIG_HOME"

if [ "$SNI_HOST" = xfce4-panel ]; then
    # xfconfd and the panel, with a configuration of one panel holding only the systray.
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
else
    # A white bar, so the item's picture can be found on it.
    gtk-sni-tray-standalone --watcher --top --beginning --size 30 --color white \
        >"$WORK/panel.log" 2>&1 &
    PANEL=$!
    PIDS+=("$PANEL")
fi

# Generous: on a loaded machine the host takes seconds to come up.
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

# The bar of gtk-sni-tray-standalone is drawn by the toolkit alone (no window per item): the
# item is where the white bar is not white.
picture_box() {
    import -window root -crop 1024x30+0+0 +repage "$WORK/bar.png" 2>/dev/null || return
    convert "$WORK/bar.png" -fuzz 5% -trim -format '%X %Y %w %h' info: 2>/dev/null |
        awk '$3 > 4 && $3 < 200 { print $1 + 0, $2 + 0, $3, $4 }'
}

# Prints "X Y", the centre of the item's button; nothing until the host shows it.
item_button() {
    local box
    if [ "$SNI_HOST" = xfce4-panel ]; then box=$(systray_box); else box=$(picture_box); fi
    [ -n "$box" ] || return
    read -r x y w h <<<"$box"
    echo $((x + w / 2)) $((y + h / 2))
}

# What helps after a failed check (checks.sh's finish prints it): the program's trace and
# what the host logged.
failure_context() {
    if [ -n "${TRACE:-}" ]; then
        cp "$TRACE" "$ART/sni-trace.log"
        echo "--- last trace lines (all of it in $ART/sni-trace.log)"; tail -n 20 "$TRACE"
    fi
    echo "--- panel log"; tail -n 20 "$WORK/panel.log"
}
