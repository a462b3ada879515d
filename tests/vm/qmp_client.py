# A small client for QEMU's machine protocol (QMP) over a unix socket: commands with their
# answers, and the asynchronous events that arrive in between, kept in order so that the
# test can see every tray movement the emulated drives reported.
import json
import select
import socket
import time


class QmpError(Exception):
    pass


class Qmp:
    def __init__(self, path, deadline):
        self.deadline = deadline
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""
        self.events = []
        greeting = self._read()
        if "QMP" not in greeting:
            raise QmpError("no QMP greeting: %r" % greeting)
        self.execute("qmp_capabilities")

    def _read(self):
        while b"\n" not in self.buffer:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise QmpError("QMP did not answer in time")
            ready, _, _ = select.select([self.sock], [], [], left)
            if not ready:
                continue
            chunk = self.sock.recv(65536)
            if not chunk:
                raise QmpError("QMP connection closed")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def execute(self, name, arguments=None):
        """Runs a command; returns its result, or raises QmpError with QEMU's own words."""
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self.sock.sendall(json.dumps(message).encode() + b"\n")
        while True:
            reply = self._read()
            if "event" in reply:
                self.events.append(reply)
            elif "return" in reply:
                return reply["return"]
            elif "error" in reply:
                raise QmpError(reply["error"].get("desc", str(reply["error"])))

    def take_events(self, kind):
        """Every event of `kind` seen so far and not yet taken, oldest first."""
        # Events raised before this command's answer are already in the stream ahead of it.
        self.execute("query-status")
        taken = [e for e in self.events if e["event"] == kind]
        self.events = [e for e in self.events if e["event"] != kind]
        return taken

    def close(self):
        self.sock.close()
