#!/usr/bin/env python3
# Asks a GNOME Shell on the session bus what only a few callers may ask: its windows
# ("app_id|title" a line) or a screenshot of the whole screen into FILE. The shell answers
# callers that own one of the names it allows, which this probe takes first.
# Usage: gnome_shell_probe.py windows | gnome_shell_probe.py shot FILE
import sys

import dbus

bus = dbus.SessionBus()
bus.request_name("org.gnome.Screenshot")
bus.request_name("org.freedesktop.impl.portal.desktop.gtk")
if sys.argv[1] == "windows":
    introspect = bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect")
    windows = introspect.GetWindows(dbus_interface="org.gnome.Shell.Introspect")
    for window in windows.values():
        print("%s|%s" % (window.get("wm-class", ""), window.get("title", "")))
else:
    shell = bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot")
    done, _ = shell.Screenshot(False, False, sys.argv[2],
                               dbus_interface="org.gnome.Shell.Screenshot")
    sys.exit(0 if done else 1)
