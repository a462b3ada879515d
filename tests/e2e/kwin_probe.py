#!/usr/bin/env python3
# Asks KWin on the session bus for what the tests need: the windows whose caption or class
# holds one of the given words ("app_id|caption" a line), or a screenshot of the whole screen
# into FILE (KWin must run with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 for this caller), or
# closes the windows with the given caption as their close button would (a KWin script).
# Usage: kwin_probe.py windows WORD... | kwin_probe.py shot FILE | kwin_probe.py close CAPTION
import json
import os
import subprocess
import sys
import tempfile
import time

import dbus

bus = dbus.SessionBus()
kwin = bus.get_object("org.kde.KWin", "/KWin")
if sys.argv[1] == "windows":
    runner = bus.get_object("org.kde.KWin", "/WindowsRunner")
    seen = set()
    for word in sys.argv[2:]:
        for match in runner.Match(word, dbus_interface="org.kde.krunner1"):
            uuid = str(match[0]).split("_", 1)[-1]
            if uuid in seen:
                continue
            seen.add(uuid)
            info = kwin.getWindowInfo(uuid, dbus_interface="org.kde.KWin")
            print("%s|%s" % (info.get("resourceClass", ""), info.get("caption", "")))
elif sys.argv[1] == "close":
    script = ("workspace.clientList().forEach(function (w) {"
              " if (w.caption === %s) w.closeWindow(); });" % json.dumps(sys.argv[2]))
    scripting = bus.get_object("org.kde.KWin", "/Scripting")
    # A script of the same name still loaded from a try before would refuse this one.
    scripting.unloadScript("orvane-close", dbus_interface="org.kde.kwin.Scripting")
    with tempfile.NamedTemporaryFile("w", suffix=".js", dir=os.environ["XDG_RUNTIME_DIR"]) as f:
        f.write(script)
        f.flush()
        scripting.loadScript(f.name, "orvane-close", signature="ss",
                             dbus_interface="org.kde.kwin.Scripting")
        # Runs the scripts loaded and not yet running: this one. KWin runs it from its own
        # loop after the call returns, so it stays loaded a moment before it is unloaded.
        scripting.start(dbus_interface="org.kde.kwin.Scripting")
        time.sleep(1)
        scripting.unloadScript("orvane-close", dbus_interface="org.kde.kwin.Scripting")
else:
    shots = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
    read, write = os.pipe()
    meta = shots.CaptureScreen("Virtual-0", dbus.Dictionary({}, signature="sv"),
                               dbus.types.UnixFd(write),
                               dbus_interface="org.kde.KWin.ScreenShot2")
    os.close(write)
    with os.fdopen(read, "rb") as pipe:
        raw = pipe.read()
    width, height = int(meta["width"]), int(meta["height"])
    # 32-bit pixels, blue first in memory (QImage's ARGB32 on a little-endian machine).
    subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8",
                    "bgra:-", sys.argv[2]], input=raw[:width * height * 4], check=True)
