# The host side of the VM test: starts QEMU with two emulated CD-ROM drives (one holding
# the test disc, one empty), then answers the guest probe's questions on the second serial
# port with what QEMU itself says about the drives. QEMU's view is the test's truth: the
# probe compares it with what the program reported. Exits with the probe's status.
import argparse
import os
import socket
import subprocess
import sys
import tempfile
import time

from qmp_client import Qmp, QmpError

# Drive ids as QEMU knows them; the guest sees them as /dev/sr0 and /dev/sr1.
DISC_DRIVE = "cd0"
EMPTY_DRIVE = "cd1"
# The controller that takes plugged drives; a plugged drive is named by its device id.
PLUG_BUS = "scsi0"


def qemu_command(args, qmp_path, link_path):
    return [
        "timeout", "-k", "5", str(args.timeout),
        "qemu-system-x86_64", "-M", "pc", "-accel", "tcg", "-m", "256M", "-smp", "1",
        "-nodefaults", "-display", "none", "-no-reboot", "-nic", "none", "-S",
        "-kernel", args.kernel, "-initrd", args.initrd,
        "-append", "console=ttyS0 panic=-1 loglevel=4 VM_WATCHDOG=%d" % args.guest_watchdog,
        "-serial", "file:" + args.console,
        "-serial", "unix:%s,server=on,wait=off" % link_path,
        "-qmp", "unix:%s,server=on,wait=off" % qmp_path,
        "-drive", "if=none,id=%s,media=cdrom,readonly=on,format=raw,file=%s"
        % (DISC_DRIVE, args.iso),
        "-device", "ide-cd,drive=%s,bus=ide.0,unit=0" % DISC_DRIVE,
        "-drive", "if=none,id=%s,media=cdrom" % EMPTY_DRIVE,
        "-device", "ide-cd,drive=%s,bus=ide.1,unit=0" % EMPTY_DRIVE,
        # A SCSI controller with nothing on it: drives are plugged in and pulled out there
        # while the guest runs, as a USB drive comes and goes.
        "-device", "virtio-scsi-pci,id=%s" % PLUG_BUS,
    ]


def connect(path, deadline, qemu):
    while True:
        if qemu.poll() is not None:
            raise RuntimeError("QEMU ended before its sockets opened (status %d)" % qemu.returncode)
        try:
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            sock.connect(path)
            return sock
        except OSError:
            sock.close()
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


class Relay:
    """Answers one probe request line with one line."""

    def __init__(self, qmp):
        self.qmp = qmp

    def answer(self, request):
        words = request.split()
        if not words:
            return "ERROR empty request"
        verb, rest = words[0], words[1:]
        if verb == "STATE" and len(rest) == 1:
            return self.state(rest[0])
        if verb == "MOVES" and not rest:
            moves = self.qmp.take_events("DEVICE_TRAY_MOVED")
            return "MOVES " + " ".join(
                "%s:%s" % (e["data"]["device"], "open" if e["data"]["tray-open"] else "closed")
                for e in moves)
        if verb == "BUTTON" and len(rest) == 1:
            # The drive's own eject button. Whether the tray moved is for STATE to say:
            # a locked drive may ignore the button without QEMU calling that an error.
            try:
                self.qmp.execute("blockdev-open-tray", self.drive_argument(rest[0]))
                return "BUTTON pressed"
            except QmpError as e:
                return "BUTTON refused " + str(e)
        if verb == "PLUG" and len(rest) == 1:
            return self.plug(rest[0])
        if verb == "UNPLUG" and len(rest) == 1:
            return self.unplug(rest[0])
        if verb == "PUSH" and len(rest) == 1:
            # A hand pushing the open tray back in.
            try:
                self.qmp.execute("blockdev-close-tray", self.drive_argument(rest[0]))
                return "PUSH pressed"
            except QmpError as e:
                return "PUSH refused " + str(e)
        return "ERROR unknown request"

    def plug(self, device_id):
        """An empty CD drive plugged in on the SCSI controller, named `device_id`."""
        try:
            self.qmp.execute("device_add", {"driver": "scsi-cd", "id": device_id,
                                            "bus": PLUG_BUS + ".0"})
            return "PLUG done"
        except QmpError as e:
            return "PLUG refused " + str(e)

    def unplug(self, device_id):
        """Pulls the drive out; answers once QEMU reports the device gone (the guest let go)."""
        try:
            self.qmp.execute("device_del", {"id": device_id})
        except QmpError as e:
            return "UNPLUG refused " + str(e)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            for event in self.qmp.take_events("DEVICE_DELETED"):
                if event["data"].get("device") == device_id:
                    return "UNPLUG done"
            time.sleep(0.2)
        return "UNPLUG timeout"

    @staticmethod
    def drive_argument(drive):
        # The drives given on the command line have a drive name; a plugged one only its id.
        return {"device": drive} if drive in (DISC_DRIVE, EMPTY_DRIVE) else {"id": drive}

    def state(self, drive):
        for entry in self.qmp.execute("query-block"):
            if entry.get("device") == drive or (
                    not entry.get("device") and entry.get("qdev", "").split("/")[-1] == drive):
                inserted = entry.get("inserted")
                size = inserted["image"]["virtual-size"] if inserted else 0
                return "STATE tray_open=%d locked=%d medium=%d size=%d" % (
                    entry.get("tray_open", False), entry.get("locked", False),
                    inserted is not None, size)
        return "ERROR no drive " + drive


def serve(link, relay, deadline):
    buffer = b""
    while time.monotonic() < deadline:
        link.settimeout(max(0.1, deadline - time.monotonic()))
        try:
            chunk = link.recv(4096)
        except socket.timeout:
            break
        if not chunk:
            print("host: the guest's serial port closed without a result")
            return 1
        buffer += chunk
        while b"\n" in buffer:
            raw, buffer = buffer.split(b"\n", 1)
            line = raw.decode("utf-8", "replace").strip("\r\x00 ")
            if not line:
                continue
            if line.startswith("DONE"):
                words = line.split()
                status = int(words[1]) if len(words) > 1 and words[1].isdigit() else 1
                print("host: guest finished, probe status %d" % status)
                return status
            reply = relay.answer(line)
            print("host: %-22s -> %s" % (line, reply))
            link.sendall(reply.encode() + b"\n")
    print("host: no result from the guest within the time allowed")
    return 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kernel", required=True)
    parser.add_argument("--initrd", required=True)
    parser.add_argument("--iso", required=True)
    parser.add_argument("--console", required=True)
    parser.add_argument("--timeout", type=int, default=240)
    parser.add_argument("--guest-watchdog", type=int, default=180)
    args = parser.parse_args()

    deadline = time.monotonic() + args.timeout
    status = 1
    with tempfile.TemporaryDirectory(prefix="orvane-vm-") as sockets:
        qmp_path = os.path.join(sockets, "qmp.sock")
        link_path = os.path.join(sockets, "link.sock")
        qemu = subprocess.Popen(qemu_command(args, qmp_path, link_path))
        try:
            connect(qmp_path, deadline, qemu).close()  # waits until QEMU listens
            qmp = Qmp(qmp_path, deadline)
            link = connect(link_path, deadline, qemu)
            qmp.execute("cont")
            status = serve(link, Relay(qmp), deadline)
        except (OSError, QmpError, RuntimeError) as e:
            print("host: %s" % e)
            status = 1
        finally:
            try:
                qemu.wait(timeout=15)
            except subprocess.TimeoutExpired:
                # SIGTERM reaches QEMU through `timeout`; a SIGKILL would orphan it.
                qemu.terminate()
                try:
                    qemu.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    qemu.kill()
                    qemu.wait()
    if os.path.exists(args.console):
        with open(args.console, "rb") as f:
            sys.stdout.write("---- guest console ----\n")
            sys.stdout.write(f.read().decode("utf-8", "replace"))
            sys.stdout.write("---- end of guest console ----\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
