"""Channels whose far end is a scripted device, one for each of the node's less common drivers."""

import fcntl
import os
import re
import socket
import struct
import time

from ax25 import FCS_TABLE, kiss_frame, reflected_crc, with_fcs
from channel import Channel, KissChannel
from harness.network import ip


def crc16(data):
    return reflected_crc(data, 0xA001, 0).to_bytes(2, "little")


class SmackChannel(KissChannel):
    DRIVER = "smack"

    def wrap(self, data):
        return b"\x80" + data + crc16(b"\x80" + data)


class RmncChannel(KissChannel):
    DRIVER = "rmnc"

    def wrap(self, data):
        state = 0xFFFF
        for byte in b"\x20" + data:
            state = (state << 8 ^ FCS_TABLE[state >> 8 ^ byte] ^ 0x0F87) & 0xFFFF
        return b"\x20" + data + state.to_bytes(2, "big")


class KjeloChannel(KissChannel):
    DRIVER = "kjelo"
    FRAME = re.compile(rb"\x02((?:\x10[\x02\x03\x10]|[^\x02\x03\x10])*)\x03(.)", re.DOTALL)
    unread = b""

    def read_frames(self):
        self.unread += self.line.read()
        frames = []
        while match := self.FRAME.match(self.unread):
            frames.append(re.sub(rb"\x10(.)", rb"\1", match[1]))
            assert sum(frames[-1]) % 256 == ord(match[2])
            self.unread = self.unread[match.end() :]
        return frames

    def write_frame(self, data):
        escaped = re.sub(rb"([\x02\x03\x10])", b"\x10\\1", data)
        self.line.write(b"\x02" + escaped + b"\x03" + bytes([sum(data) % 256]))


class MultiportChannel(KissChannel):
    """A TNC whose frames start with a port byte and a command byte. `answer` takes those for no single port."""

    CHECKED = True

    def read_frames(self):
        frames = []
        for frame in self.splitter.feed(self.line.read()):
            if frame[0] == 0xFF:
                self.answer(frame)
            elif frame[1] == 0:
                frames.append(frame[2:-2] if self.CHECKED else frame[2:])
                assert frame == self.wrap(frames[-1]), f"badly framed: {frame.hex(' ')}"
        return frames

    def wrap(self, data):
        return b"\x80\0" + data + crc16(crc16(b"\x80\0")[:1] + data) if self.CHECKED else b"\0\0" + data


class TrsmackChannel(MultiportChannel):
    DRIVER = "trsmack"
    RING_SECONDS = 0.002

    def __init__(self):
        self.waiting = []
        super().__init__()

    def write_frame(self, data):
        self.waiting.append(self.wrap(data))

    def answer(self, frame):
        assert frame == b"\xff\x06"
        time.sleep(self.RING_SECONDS)
        self.line.write(b"".join(map(kiss_frame, [*self.waiting, frame])))
        self.waiting.clear()


class TrkissChannel(TrsmackChannel):
    DRIVER = "trkiss"
    CHECKED = False


class SrpmChannel(MultiportChannel):
    DRIVER = "srpm"

    def answer(self, frame):
        assert frame == b"\xff\x10\x00"
        self.line.write(kiss_frame(b"\xff\x10\x01"))


class AxipChannel(Channel):
    """Needs a private network. It is at 127.0.0.2, or the node would take its own datagrams for the peer's."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_RAW, 93)
        self.socket.bind(("127.0.0.2", 0))
        super().__init__()

    def attach(self, port=0):
        return f"attach ip{port:x} axip {port} 1 127.0.0.2"

    def fileno(self):
        return self.socket.fileno()

    def read_frames(self):
        datagram = self.socket.recv(2048)
        data = datagram[(datagram[0] & 15) * 4 :]
        assert data == with_fcs(data[:-2])
        return [data[:-2]]

    def write_frame(self, data):
        self.socket.sendto(with_fcs(data), ("127.0.0.1", 0))

    def release(self):
        self.socket.close()


class KernelChannel(Channel):
    """Needs a private network. A TUN device stands in for an AX.25 interface; `parameters` is as for KISS."""

    DRIVER = "ax25"
    KISS_BYTE = b"\0"
    TUNSETIFF, IFF_TUN = 0x400454CA, 1
    AX25_PACKET = b"\0\0\0\2"

    def __init__(self, interface="ax0"):
        self.interface, self.parameters = interface, []
        self.tun = os.open("/dev/net/tun", os.O_RDWR)
        fcntl.ioctl(self.tun, self.TUNSETIFF, struct.pack("16sH", interface.encode(), self.IFF_TUN))
        ip(f"link set {interface} addrgenmode none")
        ip(f"link set {interface} up")
        super().__init__()

    def attach(self, port=0):
        return f"attach ax{port:x} {self.DRIVER} {port}/1 {self.interface}"

    def fileno(self):
        return self.tun

    def read_frames(self):
        header_and_packet = os.read(self.tun, 2048)
        packet = header_and_packet[len(self.AX25_PACKET) :]
        if header_and_packet[2:4] == b"\x86\xdd":
            return []  # the kernel's own IPv6
        if not packet.startswith(self.KISS_BYTE):
            self.parameters.append(tuple(packet))
            return []
        return [packet[len(self.KISS_BYTE) :]]

    def write_packet(self, packet):
        os.write(self.tun, self.AX25_PACKET + packet)

    def write_frame(self, data):
        self.write_packet(self.KISS_BYTE + data)

    def release(self):
        os.close(self.tun)


class BareKernelChannel(KernelChannel):
    DRIVER = "nax25"
    KISS_BYTE = b""
