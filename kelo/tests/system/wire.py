"""An AXUDP link between two nodes that a test can cut, make lossy and listen to.

    with Wire() as wire:
        ...  # give one node the boot line wire.attach(end=0, port=0) and the other wire.attach(end=1, port=0)
"""

import random
import select
import socket

from channel import TICK, free_udp_port
from worker import Worker

# Quick to repeat a frame, but slow to give up on a node that the machine has kept waiting.
PATIENT_PORT = ("baud 38400", "txdelay 0", "persist 255", "retries 255")


def send_megabyte(sender, receiver):
    """Checks that a megabyte sent on one connection comes out of the other unchanged."""
    data = random.Random(1).randbytes(1 << 20)
    sender.send(data)
    step = 1 << 14
    assert b"".join(receiver.read(step) for _ in range(0, len(data), step)) == data


class Wire(Worker):
    """`loss` is the share of frames that are lost, so 1 cuts the wire. `frames[end]` is what that end has sent."""

    def __init__(self):
        self.loss = 0
        self.frames = ([], [])
        self._node_ports = [free_udp_port(), free_udp_port()]
        self._sockets = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in self._node_ports]
        for end in self._sockets:
            end.bind(("127.0.0.1", 0))
        self._start()

    def __exit__(self, *_):
        self._stop()
        for end in self._sockets:
            end.close()

    def attach(self, end, port):
        """The node command that puts a port on one end of the wire."""
        ports = f"l{self._node_ports[end]} d{self._sockets[end].getsockname()[1]}"
        return f"attach ip{port:x} axudp {port} 1 {ports} 127.0.0.1"

    def inject(self, end, datagram):
        """Sends a datagram to the node at one end, as if it came from the other."""
        self._sockets[end].sendto(datagram, ("127.0.0.1", self._node_ports[end]))

    def _run(self):
        chance = random.Random(1)
        while self._running:
            for ready in select.select(self._sockets, [], [], TICK)[0]:
                end = self._sockets.index(ready)
                datagram = ready.recv(2048)
                self.frames[end].append(datagram[:-2])
                if chance.random() >= self.loss:
                    self.inject(1 - end, datagram)
