#!/usr/bin/env python3
# A stand-in notification server, started by the session bus on demand as a real one is: it
# takes org.freedesktop.Notifications, answers GetCapabilities, Notify and CloseNotification,
# and appends each call to LOG, one a line ("pid N" first, so the test can end it by its id).
# Usage: fake_notifications.py LOG
import os
import sys

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

LOG = sys.argv[1]


def log(line):
    with open(LOG, "a") as f:
        f.write(line + "\n")


class Server(dbus.service.Object):
    next_id = 7

    @dbus.service.method("org.freedesktop.Notifications", in_signature="", out_signature="as")
    def GetCapabilities(self):
        log("GetCapabilities")
        return ["body"]

    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                         out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, expiry):
        log("Notify replaces=%d summary=%s body=%s" % (replaces, summary, body.replace("\n", "\\n")))
        Server.next_id += 1
        return Server.next_id - 1

    @dbus.service.method("org.freedesktop.Notifications", in_signature="u", out_signature="")
    def CloseNotification(self, id):
        log("CloseNotification %d" % id)

    @dbus.service.method("org.freedesktop.Notifications", in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "orvane-tests", "1", "1.2")


DBusGMainLoop(set_as_default=True)
# The bus that started it says where it is; run by hand, the session bus.
bus = dbus.bus.BusConnection(os.environ.get("DBUS_STARTER_ADDRESS") or
                             os.environ["DBUS_SESSION_BUS_ADDRESS"])
server = Server(bus, "/org/freedesktop/Notifications")
name = dbus.service.BusName("org.freedesktop.Notifications", bus)
log("pid %d" % os.getpid())
GLib.MainLoop().run()
