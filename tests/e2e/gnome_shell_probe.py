#!/usr/bin/env python3
# Asks a GNOME Shell on the session bus what only a few callers may ask: its windows
# ("app_id|title" a line) or a screenshot of the whole screen into FILE. The shell answers
# callers that own one of the names it allows, which this probe takes first. It also gives
# input as a remote desktop client does (mutter's RemoteDesktop service, no device needed):
# "close" leaves the overview and presses Alt+F4 on the focused window; "escape" presses
# Escape; "click X Y" moves the pointer to X, Y and clicks the left button there.
# Usage: gnome_shell_probe.py windows | shot FILE | close | escape | click X Y
import sys
import time

import dbus

# Linux input codes and X keysyms, as mutter takes them.
BUTTON_LEFT = 0x110
ALT_L, F4, ESCAPE = 0xFFE9, 0xFFC1, 0xFF1B


def remote_session():
    service = "org.gnome.Mutter.RemoteDesktop"
    desktop = bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop")
    path = desktop.CreateSession(dbus_interface=service)
    session = dbus.Interface(bus.get_object(service, path), service + ".Session")
    session.Start()
    # The shell shows its screen-sharing indicator in the top bar now, which moves the
    # icons beside it: give the bar its new layout before pointing at anything.
    time.sleep(1)
    return session


def press(*keysyms):
    session = remote_session()
    for keysym in keysyms:
        session.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
    for keysym in reversed(keysyms):
        session.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)
    session.Stop()


bus = dbus.SessionBus()
bus.request_name("org.gnome.Screenshot")
bus.request_name("org.freedesktop.impl.portal.desktop.gtk")
if sys.argv[1] == "windows":
    introspect = bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect")
    windows = introspect.GetWindows(dbus_interface="org.gnome.Shell.Introspect")
    for window in windows.values():
        print("%s|%s" % (window.get("wm-class", ""), window.get("title", "")))
elif sys.argv[1] == "shot":
    shell = bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot")
    done, _ = shell.Screenshot(False, False, sys.argv[2],
                               dbus_interface="org.gnome.Shell.Screenshot")
    sys.exit(0 if done else 1)
elif sys.argv[1] == "close":
    # The shell starts in its overview, where keys go to the search.
    shell = bus.get_object("org.gnome.Shell", "/org/gnome/Shell")
    shell.Set("org.gnome.Shell", "OverviewActive", False,
              dbus_interface="org.freedesktop.DBus.Properties")
    press(ALT_L, F4)
elif sys.argv[1] == "escape":
    press(ESCAPE)
else:
    x, y = float(sys.argv[2]), float(sys.argv[3])
    session = remote_session()
    # Without a screen cast stream only relative moves are taken: to the corner first.
    session.NotifyPointerMotionRelative(-10000.0, -10000.0)
    session.NotifyPointerMotionRelative(x, y)
    session.NotifyPointerButton(BUTTON_LEFT, True)
    time.sleep(0.1)
    session.NotifyPointerButton(BUTTON_LEFT, False)
    time.sleep(0.2)
    session.Stop()
