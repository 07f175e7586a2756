"""The node's IP stack beside the bare bridge that leads to it: ping time, forwarding rate and TCP throughput."""

import contextlib
import os
import socket
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))

from ax25 import KissSplitter, kiss_frame
from harness import report
from harness.network import private_network
from harness.processes import Processes
from node import Node
from tun import HOST, TunBridge, echoed

PINGS, PING_SIZE = 1000, 56
DATAGRAMS, IN_FLIGHT, DATAGRAM_SIZE = 10_000, 16, 200
TCP_WINDOW, TCP_WINDOWS, TCP_DELAY_MS = 2048, 150, 20

# The node exchanges this address and the host's, so it forwards what is sent here back to the host.
MIRROR = "44.0.9.9"


def reflect(path):
    """Stands in for the node: sends every datagram back with its addresses swapped, which no checksum notices."""
    line, splitter = os.open(path, os.O_RDWR), KissSplitter()
    while True:
        datagrams = splitter.feed(os.read(line, 65536))
        os.write(line, b"".join(kiss_frame(data[:12] + data[16:20] + data[12:16] + data[20:]) for data in datagrams))


@contextlib.contextmanager
def mirror_socket():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        udp.bind((HOST, 9))
        udp.connect((MIRROR, 9))
        udp.settimeout(10)
        yield udp


def timed(action):
    start = time.perf_counter()
    assert action()
    return time.perf_counter() - start


def median_us(action, count=PINGS):
    return statistics.median(timed(action) for _ in range(count)) * 1e6


def round_trip_us():
    with mirror_socket() as udp:
        return median_us(lambda: udp.send(bytes(PING_SIZE)) and udp.recv(PING_SIZE))


def forwarding_us():
    """The time for each datagram while the way is kept full."""
    with mirror_socket() as udp:
        start = time.perf_counter()
        for number in range(DATAGRAMS + IN_FLIGHT):
            if number >= IN_FLIGHT:
                udp.recv(DATAGRAM_SIZE)
            if number < DATAGRAMS:
                udp.send(bytes(DATAGRAM_SIZE))
        return (time.perf_counter() - start) * 1e6 / DATAGRAMS


def measure_bare_bridge(processes):
    with TunBridge() as bridge:
        reflector = processes.start(sys.executable, __file__, bridge.line.path)
        figures = round_trip_us(), forwarding_us()
        processes.stop(reflector)
        return figures


def measure_tcp(bridge):
    """Each direction can carry one window in a round trip."""
    bridge.delay = TCP_DELAY_MS / 1000
    limit_us = median_us(bridge.ping, count=20)
    data, connection = os.urandom(TCP_WINDOWS * TCP_WINDOW), bridge.connect(7)
    seconds = timed(lambda: echoed(connection, data) == data)
    report("kelo: TCP time for each window / round trip", seconds * 1000 / TCP_WINDOWS, limit_us / 1000, "ms", 2)


def main():
    folder = Path.cwd()
    with private_network(), Processes(folder) as processes, contextlib.ExitStack() as stack:
        def start_node(**options):
            return stack.enter_context(contextlib.closing(Node(processes, folder / "ip", **options)))

        bare_round_trip, bare_forwarding = measure_bare_bridge(processes)
        bridge = stack.enter_context(TunBridge())
        bridge.start_node(start_node, build="echo-optimised", servers=["tcpecho"],
                          ip_script=[f"iptrans add {MIRROR} {HOST}", f"iptrans add {HOST} {MIRROR}",
                                     f"arp add {MIRROR} slip sdev0"])
        report("kelo: ping time / bare bridge", median_us(lambda: bridge.ping(size=PING_SIZE)), bare_round_trip,
               "us", 3)
        report("kelo: time to forward a datagram / bare bridge", forwarding_us(), bare_forwarding, "us", 3)
        measure_tcp(bridge)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        reflect(sys.argv[1])
    else:
        main()
