"""Radio channels for tests: the far end of one of the node's ports, on which any number of stations are at home.

    with UdpChannel() as channel:
        ...  # give the node the boot line channel.attach(port=0)
        link = channel.station("AB1CD").connect("NODE")

A thread of the channel receives and runs the stations, so they answer while the test is busy elsewhere.
"""

import itertools
import os
import select
import socket
import threading
import time
import tty

from ax25 import Frame, KissSplitter, kiss_frame, with_fcs
from station import TIMEOUT, Station
from worker import Worker

TICK = 0.02

# Below the range from which the kernel picks a port of its own choice, so that no socket can take one of these.
UNCHOSEN_PORTS = range(10000, 32768)


class Channel(Worker):
    """What all channels share. A subclass supplies the medium: `fileno`, `read_frames`, `write_frame` and `release`.

    `heard` lists every frame from the node and `sent` every frame to it. `impair(data, to_node)`, when set, returns the
    copies of a frame that get through: none to lose it, two to repeat it.
    """

    def __init__(self):
        self.heard, self.sent = [], []
        self.stations = {}
        self.impair = None
        self.changed = threading.Condition()
        self._cursor = 0
        self._failure = None
        self._start()

    def __exit__(self, *_):
        self.close()

    def close(self):
        """Takes the channel off the air without a word to the node."""
        if self._stop():
            self.release()

    def station(self, call, **settings):
        """Puts a new station on the channel. See `Station` for the settings."""
        with self.changed:
            self.stations[call] = Station(self, call, **settings)
            return self.stations[call]

    def remove(self, station):
        """Takes a station off the channel without a word to the node."""
        with self.changed:
            self.stations.pop(station.call, None)

    def send(self, frame):
        """Transmits a `Frame`, or raw bytes without check bytes."""
        with self.changed:
            self.sent.append(frame)
            for data in self._copies(bytes(frame), to_node=True):
                self.write_frame(data)

    def expect_frame(self, kind=None, timeout=TIMEOUT, where=lambda frame: True, **fields):
        """The next frame from the node of that kind and with those fields. Frames before it are passed over."""
        if kind:
            fields["kind"] = kind

        def next_match():
            while self._cursor < len(self.heard):
                frame = self.heard[self._cursor]
                self._cursor += 1
                if all(getattr(frame, name) == value for name, value in fields.items()) and where(frame):
                    return frame
            return None

        return self.wait(next_match, lambda: f"a frame with {fields}", timeout)

    def wait(self, condition, describe, timeout=TIMEOUT):
        """Returns the first true result of `condition`, which runs under the channel's lock after every event."""
        with self.changed:
            result = self.changed.wait_for(lambda: self._failure or condition(), timeout)
            if self._failure:
                raise AssertionError(f"the channel failed: {self._failure!r}") from self._failure
            if not result:
                last = "".join(f"\n  {frame}" for frame in self.heard[-8:])
                raise AssertionError(f"waited {timeout} s for {describe()}; the node's last frames:{last}")
            return result

    def _copies(self, data, to_node):
        return self.impair(data, to_node) if self.impair else [data]

    def _run(self):
        while self._running and not self._failure:
            readable = select.select([self], [], [], TICK)[0]
            with self.changed:
                try:
                    self._turn(self.read_frames() if readable else [])
                except Exception as failure:
                    self._failure = failure
                self.changed.notify_all()

    def _turn(self, arrivals):
        for arrival in arrivals:
            for data in self._copies(arrival, to_node=False):
                frame = Frame.parse(data)
                self.heard.append(frame)
                self._offer(frame)
        now = time.monotonic()
        for station in self.stations.values():
            station.tick(now)

    def _offer(self, frame):
        if frame.dest in self.stations and all(digi.endswith("*") for digi in frame.via):
            self.stations[frame.dest].receive(frame)


_unchosen = itertools.cycle(UNCHOSEN_PORTS)


def free_udp_port():
    """A UDP port for a node to bind: nobody else has it, since each test has a network of its own."""
    return next(_unchosen)


class UdpChannel(Channel):
    """The peer of an AXUDP port. `messages` lists the control messages from the node, without their check bytes."""

    SHORTEST_FRAME = 17

    def __init__(self, node_port=None, own_port=0, address="127.0.0.1"):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
        self.socket.bind((address, own_port))
        self.socket.setblocking(False)
        self.address, self.own_port = self.socket.getsockname()
        self.node_port = node_port or free_udp_port()
        self.messages = []
        super().__init__()

    def attach(self, port=0, device=None, options=""):
        """The node command that puts a port on this channel."""
        ports = f"l{self.node_port} d{self.own_port}"
        return f"attach {device or f'ip{port:x}'} axudp {port} 1 {ports} {options} {self.address}"

    def send_datagram(self, data):
        """Sends `data` as it is, such as a control message."""
        self.socket.sendto(data, ("127.0.0.1", self.node_port))

    def fileno(self):
        return self.socket.fileno()

    def read_frames(self):
        frames = []
        while True:
            try:
                data = self.socket.recv(2048)
            except BlockingIOError:
                return frames
            assert data == with_fcs(data[:-2]), f"bad check bytes: {data.hex(' ')}"
            (frames if len(data) >= self.SHORTEST_FRAME else self.messages).append(data[:-2])

    def write_frame(self, data):
        self.send_datagram(with_fcs(data))

    def release(self):
        self.socket.close()


class Pty:
    """A serial line: the node opens `path`, the test has the other end."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)

    def fileno(self):
        return self.master

    def read(self):
        return os.read(self.master, 65536)

    def write(self, data):
        while data:
            data = data[os.write(self.master, data) :]

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class KissChannel(Channel):
    """A KISS TNC on a pty. `parameters` lists the (number, value) pairs that the node has set."""

    DRIVER = "kiss"

    def __init__(self):
        self.line = Pty()
        self.splitter = KissSplitter()
        self.parameters = []
        super().__init__()

    def attach(self, port=0, device=None):
        """The node command that puts a port on this channel."""
        return f"attach {device or f'sdev{port:x}'} {self.DRIVER} {port}/1 115200 {self.line.path}"

    def fileno(self):
        return self.line.fileno()

    def read_frames(self):
        frames = self.splitter.feed(self.line.read())
        self.parameters += [tuple(frame) for frame in frames if frame[0] & 0x0F]
        return [self.unwrap(frame) for frame in frames if not frame[0] & 0x0F]

    def write_frame(self, data):
        self.line.write(kiss_frame(self.wrap(data)))

    def wrap(self, data):
        """What stands between the frame ends for the AX.25 frame `data`."""
        return b"\0" + data

    def unwrap(self, frame):
        """The reverse of `wrap`."""
        data = frame[1 : len(frame) - len(self.wrap(b"")) + 1]
        assert frame == self.wrap(data), f"badly framed: {frame.hex(' ')}"
        return data

    def release(self):
        self.line.close()
