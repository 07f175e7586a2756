"""Writes the product's media containers from MP3 files (MPEG-1 Layer III at 44100 Hz)."""

import struct
from dataclasses import dataclass
from itertools import accumulate

SAMPLE_RATE = 44100
SAMPLES_PER_FRAME = 1152
BITRATES = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0)
FRAMES_PER_OFFSET = 64
FIXED_FRAMING, TABLE_FRAMING = 2, 3
UNIT_VOLUME = 4096

DIRECTORY, WHOLE_CONTAINER, EVERY_STREAM = -1, -2, -3
DIRECTORY_KEY, TITLE, NAME, MAKER, AUDIO, INFORMATION = 1, 3, 4, 5, 7, 8
HEADER_SIZE = 40
CHUNK_HEADER_SIZE = 24
CHUNK_TYPE = 1


@dataclass
class Stream:
    """A sound and how to play it. Positions count samples from the start of the MP3 data's own decoded output."""

    mp3: bytes
    name: str = ""
    start: int = 0
    length: int | None = None  # to the end by default
    fade_in: int = 0
    fade_out: int = 0


def frame_length(bitrate_index):
    """The bytes of a standard frame without padding."""
    return BITRATES[bitrate_index] * 144000 // SAMPLE_RATE


def split_frames(mp3):
    """The header word and the stored form of each frame of an MP3 file. Tags before and after them are left out."""
    position = 10 + sum(byte << 7 * (3 - i) for i, byte in enumerate(mp3[6:10])) if mp3.startswith(b"ID3") else 0
    frames = []
    while position < len(mp3) and mp3[position:position + 3] != b"TAG":
        header = int.from_bytes(mp3[position:position + 4], "big")
        index, padding, has_crc = header >> 12 & 15, header >> 9 & 1, ~header >> 16 & 1
        end = position + frame_length(index) + padding
        if header & 0xFFFE0C00 != 0xFFFA0000 or not BITRATES[index] or end > len(mp3):
            raise ValueError(f"no whole MPEG-1 Layer III frame of 44100 Hz at byte {position}")
        flags = index << 4 | has_crc << 3 | padding << 2 | header >> 4 & 3
        stored = bytes([flags]) + mp3[position + 4 + 2 * has_crc:end]
        frames.append((header, stored.ljust(frame_length(index) - 2, b"\0")))
        position = end
    if not frames:
        raise ValueError("no frames")
    return frames


def _frame_tables(frames):
    offsets = list(accumulate(map(len, frames)))[FRAMES_PER_OFFSET - 1::FRAMES_PER_OFFSET]
    codes = [frame[0] >> 4 for frame in frames] + [0]
    return struct.pack(f"<{len(offsets)}I", *offsets) + bytes(a << 4 | b for a, b in zip(codes[::2], codes[1::2]))


def _stream_chunks(stream):
    """The data of a stream's audio chunk and of its information chunk."""
    headers, frames = zip(*split_frames(stream.mp3))
    channels = 1 if headers[0] >> 6 & 3 == 3 else 2
    samples = len(frames) * SAMPLES_PER_FRAME
    # A player takes no samples from the first frame, so a silent one goes in front.
    stored = [bytes([frames[0][0] & 0xF0]).ljust(len(frames[0]), b"\0"), *frames]
    is_fixed = len(set(map(len, frames))) == 1

    audio = struct.pack("<IHIIHIHI", 0, channels, SAMPLE_RATE, samples, FIXED_FRAMING if is_fixed else TABLE_FRAMING,
                        headers[0], len(frames[0]) if is_fixed else 0, len(frames))
    length = samples - stream.start if stream.length is None else stream.length
    information = struct.pack("<4xI4xI12xII12xHHBxII8x", length, stream.start, stream.fade_in, stream.fade_out,
                              UNIT_VOLUME, 0, channels, SAMPLE_RATE, samples)
    return audio + (b"" if is_fixed else _frame_tables(stored)) + b"".join(stored), information


def _text(text):
    encoded = text.encode("cp1252")
    return struct.pack("<IHH", 0, 1, len(encoded)) + encoded


def _crc_of_byte(byte):
    crc = byte << 24
    for _ in range(8):
        crc = crc << 1 ^ (0x104C11DB7 if crc >> 31 else 0)
    return crc


CRC_TABLE = [_crc_of_byte(byte) for byte in range(256)]


def chunk_crc(data, crc=0x07406901):
    for byte in data:
        crc = crc << 8 & 0xFFFFFFFF ^ CRC_TABLE[crc >> 24 ^ byte]
    return crc


def _append_chunk(file, stream_id, key, data):
    """Adds a chunk to `file`, and returns its row of the directory."""
    offset, crc, flag = len(file) + CHUNK_HEADER_SIZE, chunk_crc(data), key == INFORMATION
    file += struct.pack("<5sBIIIBBhh", b"Vem!C", 1, crc, offset, len(data), CHUNK_TYPE, flag, stream_id, key)
    file += data + bytes(len(data) % 2)
    return struct.pack("<IIIIBB6x", 1, offset, len(data), crc, CHUNK_TYPE, flag)


def container(streams, title="", maker=""):
    """A media container that holds `streams` under the ids 0, 1, 2 and so on."""
    entries = [(owner, key, _text(text))
               for owner, key, text in ((WHOLE_CONTAINER, TITLE, title), (EVERY_STREAM, MAKER, maker)) if text]
    index = []
    for stream_id, stream in enumerate(streams):
        index.append(len(entries))
        audio, information = _stream_chunks(stream)
        if stream.name:
            entries.append((stream_id, NAME, _text(stream.name)))
        entries += [(stream_id, AUDIO, audio), (stream_id, INFORMATION, information)]

    file = bytearray(HEADER_SIZE)
    chunks = sorted(entries, key=lambda entry: -len(entry[2]))
    directory = struct.pack("<I", len(chunks)) + b"".join([_append_chunk(file, *chunk) for chunk in chunks])
    directory += struct.pack("<I", len(entries))
    directory += b"".join(struct.pack("<hhI", entry[0], entry[1], chunks.index(entry)) for entry in entries)
    directory += struct.pack(f"<H{len(index)}I", len(index), *index)

    directory_offset = len(file) + CHUNK_HEADER_SIZE
    _append_chunk(file, DIRECTORY, DIRECTORY_KEY, directory)
    struct.pack_into("<10sHHIII", file, 0, b"Vem^Media!", 3, 0, len(file), directory_offset, len(directory))
    return bytes(file)
