"""The machine's own IP stack as the node's peer: a TUN device, bridged to a pty on which the node speaks SLIP.

    def test_something(start_node, bridge):
        node = bridge.start_node(start_node, servers=["telnetd"])
        with bridge.connect(23) as connection:
            ...

The kernel has the address HOST and routes all of 44.0.0.0/8 to the node, whose address is NODE.
"""

import collections
import concurrent.futures
import contextlib
import fcntl
import itertools
import os
import select
import socket
import struct
import time

from ax25 import KissSplitter, kiss_frame
from channel import Pty
from harness import PATIENCE, wait_until
from harness.network import ip
from worker import Worker

HOST, NODE = "44.0.0.1", "44.0.0.2"

TUNSETIFF, IFF_TUN, IFF_NO_PI = 0x400454CA, 0x0001, 0x1000
IP_MTU_DISCOVER, MAY_FRAGMENT = 10, 0
ECHO_REPLY, ECHO_REQUEST = 0, 8
TICK = 0.05


def checksum(data):
    """The Internet checksum, as two bytes."""
    total = sum(struct.unpack(f"!{(len(data) + 1) // 2}H", data + b"\0" * (len(data) % 2)))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total ^ 0xFFFF).to_bytes(2, "big")


def ends(datagram, to_node):
    """The connection that a TCP datagram belongs to, as `ends_of` gives it, or None for other datagrams."""
    if datagram[0] >> 4 != 4 or datagram[9] != socket.IPPROTO_TCP:
        return None
    start = (datagram[0] & 0xF) * 4
    source = (socket.inet_ntoa(datagram[12:16]), int.from_bytes(datagram[start:start + 2], "big"))
    destination = (socket.inet_ntoa(datagram[16:20]), int.from_bytes(datagram[start + 2:start + 4], "big"))
    return (source, destination) if to_node else (destination, source)


def ends_of(connection):
    """Both ends of a connected socket, this machine's first: the kernel gives one local port to many connections."""
    return connection.getsockname(), connection.getpeername()


def echoed(connection, data):
    """Sends `data`, closes that direction, and returns all that comes back."""
    def send():
        for start in range(0, len(data), 4096):  # the time limit holds for each call
            connection.sendall(data[start:start + 4096])
        connection.shutdown(socket.SHUT_WR)

    connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 16384)
    with connection, concurrent.futures.ThreadPoolExecutor() as pool:
        sending = pool.submit(send)
        received = b"".join(iter(lambda: connection.recv(65536), b""))
        sending.result()
    return received


class TunBridge(Worker):
    """Make it inside a private network namespace.

    `lose(datagram, to_node)`, when set, says which datagrams get lost. Those from the node are `delay` seconds late.
    """

    def __init__(self, name="tun0"):
        self.line = Pty()
        self.lose = None
        self.delay = 0
        self._tun = os.open("/dev/net/tun", os.O_RDWR)
        fcntl.ioctl(self._tun, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TUN | IFF_NO_PI))
        ip(f"address add {HOST}/32 dev {name}")
        ip(f"link set {name} up")
        ip(f"route add 44.0.0.0/8 dev {name} rto_min 10ms")
        os.set_blocking(self.line.master, False)
        self._icmp = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP)
        self._icmp.setsockopt(socket.IPPROTO_IP, IP_MTU_DISCOVER, MAY_FRAGMENT)
        self._sequence = itertools.count()
        self._injected = collections.deque()
        self._start()

    def __exit__(self, *_):
        self._stop()
        self._icmp.close()
        os.close(self._tun)
        self.line.close()

    def start_node(self, start_node, servers=(), ip_script=(), boot=(), autoexec=(), files=None, **options):
        """Starts a node at the other end with `routed`, `tcpd` and the `servers`, and waits until it answers a ping.

        `ip_script` are further lines of IP.NET. The other arguments are those of `start_node`.
        """
        script = [f"myip {NODE}", f"arp add {HOST} slip sdev0", *ip_script, *(f"start {line}" for line in servers)]
        node = start_node(boot=[*boot, f"attach sdev0 slip 115200 {self.line.path}"],
                          autoexec=["start routed", "start tcpd", *autoexec],
                          files={"IP.NET": "".join(f"{line}\n" for line in script), **(files or {})}, **options)
        node.wait_until(lambda: self.ping(timeout=0.2), "an answer to a ping")
        return node

    def ping(self, address=NODE, size=56, timeout=PATIENCE):
        """Whether one echo request with `size` bytes of data comes back unchanged and with the right checksum."""
        body = struct.pack("!HH", os.getpid() & 0xFFFF, next(self._sequence) & 0xFFFF) + os.urandom(size)
        request, reply = (bytes([kind, 0]) + checksum(bytes([kind, 0]) + body) + body
                          for kind in (ECHO_REQUEST, ECHO_REPLY))
        self._icmp.sendto(request, (address, 0))
        while select.select([self._icmp], [], [], timeout)[0]:
            datagram = self._icmp.recv(65535)
            if datagram[20:] == reply and socket.inet_ntoa(datagram[12:16]) == address:
                return True
        return False

    def connect(self, port, address=NODE):
        """A TCP connection to one of the node's servers, made as soon as that listens."""
        def attempt():
            try:
                return socket.create_connection((address, port), PATIENCE)
            except ConnectionRefusedError:
                return None

        return wait_until(attempt, f"a listener on port {port}")

    def inject(self, data):
        """Sends the node a SLIP frame that the kernel would not send."""
        self._injected.append(data)

    def _passes(self, datagram, to_node):
        return datagram[0] >> 4 == 4 and not (self.lose and self.lose(datagram, to_node))

    def _run(self):
        splitter, unsent, late = KissSplitter(), b"", collections.deque()
        while self._running:
            # While the node does not read, datagrams wait in the device's queue, which drops what is too much.
            sources, sinks = ([self.line], [self.line]) if unsent else ([self.line, self._tun], [])
            readable = select.select(sources, sinks, [], max(0, late[0][0] - time.monotonic()) if late else TICK)[0]
            if self.line in readable:
                due = time.monotonic() + self.delay
                late += [(due, data) for data in splitter.feed(self.line.read()) if self._passes(data, to_node=False)]
            while late and late[0][0] <= time.monotonic():
                os.write(self._tun, late.popleft()[1])
            if self._tun in readable and self._passes(data := os.read(self._tun, 65535), to_node=True):
                unsent = kiss_frame(data)
            while self._injected:
                unsent += kiss_frame(self._injected.popleft())
            with contextlib.suppress(BlockingIOError):
                unsent = unsent and unsent[os.write(self.line.master, unsent):]
