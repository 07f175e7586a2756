"""A packet-radio station for tests: connected-mode AX.25, version 2, modulo 8. Stations live on a `channel.Channel`.

    link = channel.station("AB1CD").connect("NODE")
    link.expect("=>")
    assert "hello" in link.command("echo hello")
    link.disconnect()

Text is Latin-1, and every CR from the node reads as "\\n".
"""

import re
import time
from collections import deque

from ax25 import PID_TEXT, Frame
from harness import PATIENCE

TIMEOUT = PATIENCE
PROMPT = "=>"


def as_bytes(data):
    """Bytes as they are; a text in Latin-1 with each "\\n" as CR."""
    return data.replace("\n", "\r").encode("latin-1") if isinstance(data, str) else bytes(data)


def as_text(data):
    return data.decode("latin-1").replace("\r", "\n")


class Refused(Exception):
    """The other side answered a connect request with DM."""


class Station:
    """One callsign on a channel.

    It takes incoming connects unless `listening` is false. `t1` is the time in seconds after which it asks again. With
    `dama_slave` its links send only when they are polled; with `dama_master` its frames carry the master's mark.
    """

    def __init__(
        self, channel, call, listening=True, window=4, paclen=256, t1=1.0, dama_slave=False, dama_master=False
    ):
        self.channel, self.call = channel, call
        self.listening, self.window, self.paclen, self.t1 = listening, window, paclen, t1
        self.dama_slave, self.dama_master = dama_slave, dama_master
        self._links = {}
        self._incoming = deque()

    def connect(self, dest, via=(), timeout=TIMEOUT):
        """Connects and returns the `Link`. Raises `Refused` when the answer is DM."""
        link = self.start_connect(dest, via)
        self.channel.wait(lambda: link.state != "connecting", lambda: f"an answer from {dest}", timeout)
        if link.ended_by == "refusal":
            raise Refused(dest)
        return link

    def start_connect(self, dest, via=()):
        """Sends the connect request and returns the `Link` without waiting for the answer."""
        with self.channel.changed:
            link = self._links[dest] = Link(self, dest, tuple(via))
            link.request("connecting")
            return link

    def accept(self, timeout=TIMEOUT):
        """The next link that the other side has set up."""
        return self.channel.wait(lambda: self._incoming and self._incoming.popleft(),
                                 lambda: f"a connect for {self.call}", timeout)

    def send_ui(self, dest, info, pid=PID_TEXT, via=()):
        """Sends a frame outside any link."""
        self.channel.send(Frame(self.call, dest, "UI", as_bytes(info), tuple(via), pid=pid))

    def receive(self, frame):
        """Takes a frame for this station from the channel. UI frames are left to the channel's `expect_frame`."""
        if frame.kind == "UI":
            return
        link = self._links.get(frame.source)
        if link and link.state != "disconnected":
            link.receive(frame)
        elif frame.command:
            self._answer_without_link(frame)

    def tick(self, now):
        """Lets the links send what is due."""
        for link in self._links.values():
            link.tick(now)

    def _answer_without_link(self, frame):
        link = Link(self, frame.source, tuple(digi.rstrip("*") for digi in reversed(frame.via)))
        if frame.kind == "SABM" and self.listening:
            self._links[frame.source] = link
            self._incoming.append(link)
            link.receive(frame)
        elif frame.poll:
            link.respond("DM", final=True)


class Link:
    """One connection.

    `state` is "connecting", "connected", "disconnecting" or "disconnected", and `ended_by` then one of "refusal",
    "DISC", "DM" and "us". `received` holds the text not yet read. Set `busy` to answer with RNR and take nothing.
    """

    def __init__(self, station, remote, via):
        self.station, self.channel = station, station.channel
        self.remote, self.via = remote, via
        self.state, self.ended_by = "disconnected", None
        self.received = bytearray()
        self._waiting = deque()
        self._unacknowledged = deque()
        self._busy = False
        self._reset()

    def send(self, data, pid=PID_TEXT):
        """Queues bytes or text, cut into frames of the station's `paclen`."""
        data, size = as_bytes(data), self.station.paclen
        with self.channel.changed:
            self._waiting.extend((pid, data[start : start + size]) for start in range(0, len(data), size))
            self.tick(time.monotonic())

    def send_line(self, line=""):
        self.send(line + "\n")

    def expect(self, pattern, timeout=TIMEOUT):
        """Reads up to and including a text or a compiled regular expression, and returns all that was read."""
        regex = re.compile(re.escape(pattern.replace("\r", "\n"))) if isinstance(pattern, str) else pattern

        def find():
            return regex.search(as_text(self.received))

        with self.channel.changed:
            self._wait_for_input(find, repr(regex.pattern), timeout)
            return as_text(self._consume(find().end()))

    def command(self, line, prompt=PROMPT, timeout=TIMEOUT):
        """Sends a line and returns what comes before the next prompt. The last prompt must have been read."""
        self.send_line(line)
        answer = self.expect(prompt, timeout)
        return answer[: -len(prompt)] if isinstance(prompt, str) else answer

    def read(self, count, timeout=TIMEOUT):
        """The next `count` bytes, unchanged."""
        with self.channel.changed:
            self._wait_for_input(lambda: len(self.received) >= count, f"{count} bytes", timeout)
            return self._consume(count)

    def drain(self, timeout=TIMEOUT):
        """Waits until all that was sent is acknowledged."""
        self._wait(lambda: not self._waiting and not self._unacknowledged, "the acknowledgement", timeout)

    def disconnect(self, timeout=TIMEOUT):
        """Ends the link at once and waits for the answer."""
        with self.channel.changed:
            if self.state != "disconnected":
                self.request("disconnecting")
        self.wait_disconnected(timeout)

    def hang_up(self):
        """Sends one DISC and ends the link without waiting for the answer."""
        with self.channel.changed:
            if self.state != "disconnected":
                self.request("disconnecting")
                self.vanish()

    def vanish(self):
        """Ends the link without a word."""
        with self.channel.changed:
            self._end("us")

    def wait_disconnected(self, timeout=TIMEOUT):
        """Waits for the end of the link and returns the text that was still unread."""
        self._wait(lambda: self.state == "disconnected", "the disconnect", timeout)
        return as_text(self._consume(len(self.received)))

    @property
    def busy(self):
        return self._busy

    @busy.setter
    def busy(self, busy):
        with self.channel.changed:
            self._busy = busy
            self.respond("RNR" if busy else "REJ")

    def request(self, state):
        """Enters "connecting" or "disconnecting" and sends the request, which is repeated until it is answered."""
        self.state = state
        self._transmit("SABM" if state == "connecting" else "DISC", poll=True)
        self._start_t1()

    def respond(self, kind, final=False):
        self._transmit(kind, command=False, poll=final)

    def receive(self, frame):
        """Takes a frame of this link from the station."""
        if frame.kind == "SABM":
            self._reset()
            self.state = "connected"
            self.respond("UA", frame.poll)
        elif frame.kind == "DISC":
            self.respond("UA", frame.poll)
            self._end("DISC")
        elif frame.kind in ("UA", "DM"):
            self._take_answer(frame.kind)
        elif frame.kind in ("I", "RR", "RNR", "REJ") and self.state == "connected":
            self._take_numbered(frame)

    def tick(self, now):
        """Sends new frames, the acknowledgement that is owed, and after `t1` the next try."""
        expired = self._deadline is not None and now >= self._deadline
        if self.state in ("connecting", "disconnecting") and expired:
            self.request(self.state)
        if self.state != "connected" or self.station.dama_slave:
            return
        if expired:
            self._polling = True
            self._transmit(self._receiver_state(), poll=True)
            self._start_t1()
        self._send_information()
        if self._owes_acknowledgement:
            self.respond(self._receiver_state())

    def _reset(self):
        self._go_back()
        self._va = self._vr = 0
        self._deadline = None
        self._polling = self._remote_busy = self._rejecting = self._owes_acknowledgement = False

    def _end(self, reason):
        self.state, self.ended_by, self._deadline = "disconnected", reason, None

    def _take_answer(self, kind):
        if self.state == "disconnecting":
            self._end("us")
        elif kind == "DM":
            self._end("refusal" if self.state == "connecting" else "DM")
        elif self.state == "connecting":
            self.state, self._deadline = "connected", None

    def _take_numbered(self, frame):
        self._acknowledge(frame.nr)
        if frame.kind == "I":
            self._take_information(frame)
        else:
            self._take_supervisory(frame)
        if frame.command and frame.poll:
            if self.station.dama_slave:
                self._go_back()
                self._send_information()
            self.respond(self._receiver_state(), final=True)

    def _take_information(self, frame):
        if self._busy:
            self._owes_acknowledgement = True
        elif frame.ns == self._vr:
            self._vr = (self._vr + 1) % 8
            self._rejecting, self._owes_acknowledgement = False, True
            if frame.pid == PID_TEXT:
                self.received += frame.info
        elif not self._rejecting and not self.station.dama_slave:
            self._rejecting = True
            self.respond("REJ")

    def _take_supervisory(self, frame):
        answers_poll = self._polling and frame.poll and not frame.command
        if answers_poll or frame.kind != "RR" or self._remote_busy:
            self._go_back()
        if answers_poll:
            self._polling, self._deadline = False, None
        self._remote_busy = frame.kind == "RNR"

    # `_unacknowledged` holds every frame that was ever sent and is not acknowledged; `_next` says which goes out next.
    def _acknowledge(self, nr):
        count = (nr - self._va) % 8
        if not 0 < count <= len(self._unacknowledged):
            return
        for _ in range(count):
            self._unacknowledged.popleft()
        self._va, self._next = nr, max(0, self._next - count)
        if not self._polling:
            self._deadline = None

    def _go_back(self):
        self._next = 0

    def _send_information(self):
        while not self._polling and not self._remote_busy and self._next < self.station.window:
            if self._next == len(self._unacknowledged):
                if not self._waiting:
                    break
                self._unacknowledged.append(self._waiting.popleft())
            pid, info = self._unacknowledged[self._next]
            self._transmit("I", info=info, pid=pid, ns=(self._va + self._next) % 8)
            self._next += 1
        if self._deadline is None and (self._unacknowledged or self._waiting):
            self._start_t1()

    def _receiver_state(self):
        return "RNR" if self._busy else "RR"

    def _start_t1(self):
        self._deadline = time.monotonic() + self.station.t1

    def _transmit(self, kind, **fields):
        station = self.station
        self._owes_acknowledgement = False
        frame = Frame(station.call, self.remote, kind, via=self.via, nr=self._vr, dama=station.dama_master, **fields)
        self.channel.send(frame)

    def _consume(self, count):
        with self.channel.changed:
            data = bytes(self.received[:count])
            del self.received[:count]
            return data

    def _wait(self, condition, what, timeout):
        self.channel.wait(condition, lambda: self._describe(what), timeout)

    def _wait_for_input(self, condition, what, timeout):
        self._wait(lambda: condition() or self.state == "disconnected", what, timeout)
        assert condition(), f"the link ended before {self._describe(what)}"

    def _describe(self, what):
        return f"{what} from {self.remote} to {self.station.call} (unread: {as_text(self.received[-1000:])!r})"
