#!/usr/bin/env python3
# A stand-in for the UDisks2 service on a private bus, for the mounter's tests: it resolves
# every device path to one block object and answers Mount and Unmount as its mode says.
# Usage: fake_udisks.py BUS_ADDRESS MODE, MODE one of:
#   ok       Mount answers MOUNT_POINT (from the environment), Unmount succeeds
#   refuse   both answer org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain
#   busy     Unmount answers org.freedesktop.UDisks2.Error.DeviceBusy
#   nofs     the block object has no file system (no disc): UnknownMethod
#   hold     replies are held until org.orvane.FakeControl.Release is called
# Each call is appended to CALL_LOG (from the environment), one a line.
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BLOCK = "/org/freedesktop/UDisks2/block_devices/sr0"
mode = sys.argv[2]
held = []


def log(line):
    with open(os.environ["CALL_LOG"], "a") as f:
        f.write(line + "\n")


class Refusal(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"


class Busy(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.UDisks2.Error.DeviceBusy"


class NoInterface(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.UnknownMethod"


class Manager(dbus.service.Object):
    @dbus.service.method("org.freedesktop.UDisks2.Manager", in_signature="a{sv}a{sv}",
                         out_signature="ao")
    def ResolveDevice(self, device, options):
        log("resolve " + str(device.get("path", "")))
        return [dbus.ObjectPath(BLOCK)]


class Filesystem(dbus.service.Object):
    def answer(self, name, ok, value, reply, error):
        log(name)
        if mode == "refuse":
            error(Refusal("Not authorized to perform operation"))
        elif mode == "nofs":
            error(NoInterface("No such interface 'org.freedesktop.UDisks2.Filesystem'"))
        elif mode == "busy" and name == "unmount":
            error(Busy("Error unmounting /dev/sr0: target is busy: held by viewer (pid 4242)"))
        elif mode == "hold":
            held.append(lambda: reply(*value))
        else:
            reply(*value)

    @dbus.service.method("org.freedesktop.UDisks2.Filesystem", in_signature="a{sv}",
                         out_signature="s", async_callbacks=("reply", "error"))
    def Mount(self, options, reply, error):
        self.answer("mount", True, (os.environ.get("MOUNT_POINT", "/media/disc"),), reply, error)

    @dbus.service.method("org.freedesktop.UDisks2.Filesystem", in_signature="a{sv}",
                         out_signature="", async_callbacks=("reply", "error"))
    def Unmount(self, options, reply, error):
        self.answer("unmount", True, (), reply, error)


class Control(dbus.service.Object):
    @dbus.service.method("org.orvane.FakeControl", in_signature="", out_signature="i")
    def Release(self):
        count = len(held)
        while held:
            held.pop(0)()
        return count


DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
Manager(bus, "/org/freedesktop/UDisks2/Manager")
Filesystem(bus, BLOCK)
Control(bus, "/control")
name = dbus.service.BusName("org.freedesktop.UDisks2", bus)
log("ready")
GLib.MainLoop().run()
