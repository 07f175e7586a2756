"""The IP stack against the Linux kernel's, and between two nodes on the air."""

import os
import random
import socket
import struct

import pytest

from ax25 import PID_ARP, PID_IP, PID_NETROM, PID_SEGMENT
from channel import UdpChannel
from harness import PATIENCE
from tun import HOST, NODE, checksum, echoed

ECHO_PORT = 7
MEGABYTE = 1 << 20
FAR = "44.0.1.2"
PID_COMPRESSED = 0x06
TCP_THIN_LINEAR_TIMEOUTS = 16

# BOOTPARA.CFG of the smallest node, which has 200 buffers.
SMALL_SIZES = struct.pack("<9H", 18, 200, 16, 200, 30, 20, 20, 4, 50)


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
    # The kernel's own choice of pace and back-off may answer a few losses in a row with pauses of many seconds.
    connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_CONGESTION, b"reno")
    connection.setsockopt(socket.IPPROTO_TCP, TCP_THIN_LINEAR_TIMEOUTS, 1)
    dice = random.Random(1)
    bridge.lose = lambda *_: dice.random() < loss

    data = os.urandom(MEGABYTE)
    assert echoed(connection, data) == data


@pytest.fixture
def air(network):
    """Two channels that are one: each node hears what the other sends."""
    def repeat_on(other):
        def impair(data, _):
            other.write_frame(data)
            return [data]

        return impair

    with UdpChannel() as near, UdpChannel() as far:
        near.impair, far.impair = repeat_on(far), repeat_on(near)
        yield near, far
        near.impair = far.impair = None


def kind_of(frame):
    """What a frame on the air carries."""
    if frame.pid == PID_NETROM and frame.info[15:20] == NETROM_IP_HEADER:
        return "netrom compressed" if frame.info[20] & 0x80 else "netrom"
    return KINDS.get((frame.kind, frame.pid))


KINDS = {("UI", PID_IP): "datagram", ("I", PID_IP): "connected", ("I", PID_SEGMENT): "segment",
         ("I", PID_COMPRESSED): "compressed", ("I", PID_ARP): "arp reply"}
NETROM_IP_HEADER = bytes([12, 12, 0, 0, 0])
BY_ARP = "iproute add 44.0.1.0/24 ax25"
AS_NEIGHBOUR = ["port 0 acon 1", "router bc add 0:NODES"]

# The lines of IP.NET for the node at the bridge and for the one behind it, and what the latter must then have sent.
WAYS = {
    "datagram": ([f"arp add {FAR} ax25dg N0FAR"], [], {"datagram"}),
    "connected": ([BY_ARP], [], {"arp reply", "connected", "segment"}),
    "compressed": ([BY_ARP, "comph add N0FAR ax25"], [], {"arp reply", "connected", "segment", "compressed"}),
    "netrom": (AS_NEIGHBOUR, [*AS_NEIGHBOUR, "subnet 44.0.1.0/24"], {"netrom"}),
    "netrom compressed": ([*AS_NEIGHBOUR, f"arp add {FAR} netrom N0FAR", "comph add N0FAR netrom"], AS_NEIGHBOUR,
                          {"netrom", "netrom compressed"}),
}


@pytest.mark.parametrize("way", WAYS)
def test_two_nodes_route_over_the_air(start_node, bridge, air, way):
    (near, far), (near_script, far_script, kinds) = air, WAYS[way]
    start_node("far", build="echo", boot=["my call N0FAR", "my alias FAR", far.attach()],
               autoexec=["start routed", "start tcpd"],
               files={"IP.NET": "\n".join([f"myip {FAR}", *far_script, "start tcpecho\n"])}, clock_rate=15)
    node = bridge.start_node(start_node, boot=["my call N0NEAR", "my alias NEAR", near.attach()],
                             ip_script=near_script, clock_rate=15)
    node.wait_until(lambda: bridge.ping(FAR, timeout=1), "an answer from the far node")

    assert bridge.ping(FAR, size=1001)
    data = os.urandom(10_000)
    assert echoed(bridge.connect(ECHO_PORT, FAR), data) == data
    assert set(map(kind_of, far.heard)) - {None} == kinds


def stranger_datagram(number, protocol, data, fragment=0, destination=NODE):
    """A datagram for a raw socket, which fills in the length and the checksum. Each number has its own source."""
    source = bytes([10, 1, number >> 8, number & 0xFF])
    if protocol == socket.IPPROTO_TCP:
        pseudo_header = source + socket.inet_aton(destination) + struct.pack("!HH", protocol, len(data))
        data = data[:16] + checksum(pseudo_header + data) + data[18:]
    header = struct.pack("!BBHHHBBH", 0x45, 0, 0, number + 1, fragment, 64, protocol, 0)
    return header + source + socket.inet_aton(destination) + data


def flood(number):
    """A SYN, a fragment, a datagram for the node, and one for a station that answers no ARP."""
    syn = struct.pack("!HHIIHHHH", 1000, ECHO_PORT, 0, 0, 0x5002, 1000, 0, 0)
    udp = struct.pack("!HHHH", 1000, 9, 1400, 0) + bytes(1392)
    return [stranger_datagram(number, socket.IPPROTO_TCP, syn),
            stranger_datagram(number % 20, socket.IPPROTO_UDP, udp, fragment=0x2000 | number // 20 * 175),
            stranger_datagram(number, socket.IPPROTO_UDP, udp),
            stranger_datagram(number, socket.IPPROTO_UDP, udp, destination=f"44.0.1.{number % 250 + 1}")]


def test_floods_leave_the_radio_users_alone(start_node, bridge):
    with UdpChannel() as channel, socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW) as raw:
        node = bridge.start_node(start_node, servers=["tcpecho"], build="echo", clock_rate=5,
                                 boot=["my call N0NODE", channel.attach()], files={"BOOTPARA.CFG": SMALL_SIZES},
                                 ip_script=["iproute add 44.0.1.0/24 ax25", f"iproute add default slip {HOST}"])
        user = channel.station("N0USER").connect("N0NODE")
        user.expect("=>")
        for burst in range(9):
            for number in range(100 * burst, 100 * burst + 100):
                for datagram in flood(number):
                    raw.sendto(datagram, (NODE, 0))
            assert "still here" in user.command("echo still here")
            node.wait_until(lambda: bridge.ping(timeout=1), "an answer behind the flood")
        assert "SYNRCVD" not in user.command("netstat")  # a SYN takes no connection until its handshake completes
