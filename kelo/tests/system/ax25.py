"""AX.25 frames and the framings that carry them, written from the protocol documents and apart from the node's code."""

import struct
from dataclasses import dataclass

PID_SEGMENT, PID_IP, PID_ARP, PID_FLEXNET, PID_NETROM, PID_TEXT = 0x08, 0xCC, 0xCD, 0xCE, 0xCF, 0xF0
FEND, FESC, TFEND, TFESC = b"\xc0", b"\xdb", b"\xdc", b"\xdd"

SUPERVISORY = {"RR": 0x01, "RNR": 0x05, "REJ": 0x09, "SREJ": 0x0D}
UNNUMBERED = {"SABM": 0x2F, "SABME": 0x6F, "DISC": 0x43, "DM": 0x0F, "UA": 0x63, "FRMR": 0x87, "UI": 0x03, "XID": 0xAF}
KINDS = {code: kind for kind, code in (SUPERVISORY | UNNUMBERED).items()}


def encode_address(call, flag=False, last=False, dama=False):
    """The seven bytes of "CALL-7". `flag` is the command or has-been-repeated bit, `dama` the mark of a DAMA master."""
    name, _, ssid = call.partition("-")
    bits = (0x80 if flag else 0) | (0x40 if dama else 0x60) | int(ssid or 0) << 1 | last
    return bytes(ord(letter) << 1 for letter in name.ljust(6)) + bytes([bits])


def decode_address(data):
    """The text of a seven-byte address, without "-0"."""
    name, ssid = bytes(byte >> 1 for byte in data[:6]).decode().rstrip(), data[6] >> 1 & 15
    return f"{name}-{ssid}" if ssid else name


@dataclass
class Frame:
    """One frame. A digipeater in `via` that has repeated it ends in "*"; `poll` is also the final bit."""

    source: str
    dest: str
    kind: str
    info: bytes = b""
    via: tuple = ()
    command: bool = True
    poll: bool = False
    ns: int = 0
    nr: int = 0
    pid: int = PID_TEXT
    dama: bool = False

    def __bytes__(self):
        head = encode_address(self.dest, self.command)
        head += encode_address(self.source, not self.command, not self.via, self.dama)
        for place, digi in enumerate(self.via, 1):
            head += encode_address(digi.rstrip("*"), digi.endswith("*"), place == len(self.via))
        if self.kind == "I":
            control = self.nr << 5 | self.ns << 1
        elif self.kind in SUPERVISORY:
            control = self.nr << 5 | SUPERVISORY[self.kind]
        else:
            control = UNNUMBERED[self.kind]
        pid = [self.pid] if self.kind in ("I", "UI") else []
        return head + bytes([control | self.poll << 4, *pid]) + self.info

    @classmethod
    def parse(cls, data):
        """The frame in `data`, which has no check bytes. Raises ValueError when it is malformed."""
        length = next((end for end in range(7, min(len(data), 71), 7) if data[end - 1] & 1), 0)
        if length < 14:
            raise ValueError(f"bad address field: {data.hex(' ')}")
        dest, source, *digis = (data[start : start + 7] for start in range(0, length, 7))
        control, rest = data[length], bytes(data[length + 1 :])
        kind = KINDS.get(control & 0xEF if control & 2 else control & 0x0F) if control & 1 else "I"
        if kind is None or (kind in ("I", "UI") and not rest):
            raise ValueError(f"bad control field: {data.hex(' ')}")

        frame = cls(decode_address(source), decode_address(dest), kind, rest)
        frame.via = tuple(decode_address(digi) + "*" * (digi[6] >> 7) for digi in digis)
        frame.command, frame.poll, frame.dama = bool(dest[6] & 0x80), bool(control & 0x10), source[6] & 0x60 == 0x40
        if kind not in UNNUMBERED:
            frame.nr = control >> 5
        if kind == "I":
            frame.ns = control >> 1 & 7
        if kind in ("I", "UI"):
            frame.pid, frame.info = rest[0], rest[1:]
        return frame


def reflected_crc(data, polynomial, state):
    """A 16-bit CRC that takes the low bit first."""
    for byte in data:
        state ^= byte
        for _ in range(8):
            state = state >> 1 ^ (polynomial if state & 1 else 0)
    return state


FCS_TABLE = [reflected_crc([byte], 0x8408, 0) for byte in range(256)]


def with_fcs(data):
    """`data` followed by its HDLC frame check sequence."""
    state = 0xFFFF
    for byte in data:
        state = state >> 8 ^ FCS_TABLE[(state ^ byte) & 0xFF]
    return data + (state ^ 0xFFFF).to_bytes(2, "little")


def kiss_frame(data):
    """`data` stuffed and between two frame ends, as KISS and SLIP send it."""
    return FEND + data.replace(FESC, FESC + TFESC).replace(FEND, FESC + TFEND) + FEND


class KissSplitter:
    """Cuts a byte stream into unstuffed frames. What comes before the first frame end is not a frame."""

    def __init__(self):
        self._partial = None

    def feed(self, data):
        """The frames that `data` completes."""
        first, *pieces = data.split(FEND)
        if self._partial is not None:
            pieces.insert(0, self._partial + first)
        if pieces:
            self._partial = pieces.pop()
        return [piece.replace(FESC + TFEND, FEND).replace(FESC + TFESC, FESC) for piece in pieces if piece]


def write_capture(path, frames):
    """Writes frames without check bytes as a capture file for tshark."""
    ax25_link_type = 3
    header = struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, ax25_link_type)
    path.write_bytes(header + b"".join(struct.pack("<4I", 0, 0, len(data), len(data)) + data for data in frames))
