"""The IP stack against the Linux kernel's, and between two nodes on the air."""

import concurrent.futures
import os
import random
import socket

import pytest

from harness import PATIENCE
from tun import NODE

ECHO_PORT = 7
MEGABYTE = 1 << 20


def echoed(connection, data):
    """Sends `data`, closes that direction, and returns all that comes back."""
    def send():
        connection.sendall(data)
        connection.shutdown(socket.SHUT_WR)

    with connection, concurrent.futures.ThreadPoolExecutor() as pool:
        sending = pool.submit(send)
        received = b"".join(iter(lambda: connection.recv(65536), b""))
        sending.result()
    return received


@pytest.mark.parametrize("program", ["echo", "echo-mips"])
def test_the_kernel_is_answered(start_node, bridge, program):
    bridge.start_node(start_node, servers=["tcpecho"], build=program, clock_rate=5)

    for size in (0, 1, 56, 57, 227, 228, 229, 1471, 1472, 1473, 2999, 3000):
        assert bridge.ping(size=size), size

    with pytest.raises(ConnectionRefusedError):
        socket.create_connection((NODE, 9), PATIENCE)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp, pytest.raises(ConnectionRefusedError):
        udp.settimeout(PATIENCE)
        udp.connect((NODE, 9))
        udp.send(b"odd")
        udp.recv(100)

    data = os.urandom(50_001)
    assert echoed(bridge.connect(ECHO_PORT), data) == data


@pytest.mark.parametrize("loss", [0, 0.05])
def test_a_megabyte_crosses_in_each_direction(start_node, bridge, loss):
    bridge.start_node(start_node, servers=["tcpecho"], build="echo", clock_rate=30)
    connection = bridge.connect(ECHO_PORT)
    dice = random.Random(1)
    bridge.lose = lambda *_: dice.random() < loss

    data = os.urandom(MEGABYTE)
    assert echoed(connection, data) == data
