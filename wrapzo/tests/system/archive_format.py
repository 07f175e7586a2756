"""A reader and a writer of the archive format that share nothing with the engine.

The reader accounts for every byte.
"""

import struct
import zlib
from dataclasses import dataclass
from pathlib import PureWindowsPath

LOCAL = struct.Struct("<I48sIII")
DIRECTORY = struct.Struct("<I48sIIIIIIQ")
END = struct.Struct("<IIIIIQQQIII")
DESCRIPTION = struct.Struct("<IIIIQIIQQ")
LOCAL_SIGNATURE, DIRECTORY_SIGNATURE, END_SIGNATURE = 0x0A034D55, 0x0B014D55, 0x0C054D55
FOLDER, FILE = 0x10, 0x20
UNIX_EPOCH = 116444736000000000


@dataclass
class Entry:
    content: bytes | None  # None for a folder
    compression: int
    level: int
    time: int
    attributes: int


@dataclass
class Archive:
    stub: bytes
    entries: dict
    comment: str
    volume_name: str
    volumes: list

    @property
    def tree(self):
        return {name: entry.content for name, entry in self.entries.items()}


def tree_of(folder):
    """What a folder holds, in the form of Archive.tree."""
    return {str(PureWindowsPath(path.relative_to(folder))) + "\\" * path.is_dir():
            None if path.is_dir() else path.read_bytes() for path in folder.rglob("*")}


def plant(folder, tree):
    """The opposite of tree_of."""
    for name, content in tree.items():
        path = folder / name.replace("\\", "/")
        (path if content is None else path.parent).mkdir(parents=True, exist_ok=True)
        if content is not None:
            path.write_bytes(content)


def _read_entry(description, attributes, stream, offset):
    reserved1, reserved2, compression, level, time, stored_crc, crc, stored_size, size = DESCRIPTION.unpack(description)
    content = stored = stream[offset:offset + stored_size]
    if compression == 1 and size:
        inflater = zlib.decompressobj(-15)
        content = inflater.decompress(stored)
        assert inflater.eof and not inflater.unused_data
    assert (reserved1, reserved2) == (0, 0)
    assert (zlib.crc32(stored), zlib.crc32(content), len(content)) == (stored_crc, crc, size)
    return Entry(None if attributes & FOLDER else content, compression, level, time, attributes), offset + stored_size


def read(path):
    data = path.read_bytes()
    end = data.rindex(struct.pack("<I", END_SIGNATURE))
    (_, volume_count, reserved, count_again, count, directory_size, directory_offset, base, comment_length,
     name_length, third_length) = END.unpack_from(data, end)
    texts = data[end + END.size:].decode("utf-16-le")
    assert (reserved, count_again, third_length, len(texts)) == (0, count, 0, comment_length + name_length)
    assert base + directory_offset + directory_size == end

    volume_name = texts[comment_length:]
    named = PureWindowsPath(volume_name)
    volumes = [path.with_name(f"{named.stem}{number}{named.suffix}") for number in range(2, volume_count + 1)]
    stream = data[base:base + directory_offset] + b"".join(volume.read_bytes() for volume in volumes)

    entries, position, offset = {}, base + directory_offset, 0
    for _ in range(count):
        signature, description, length, *zeros, attributes, zero, entry_offset = DIRECTORY.unpack_from(data, position)
        assert (signature, zeros, zero, entry_offset) == (DIRECTORY_SIGNATURE, [0, 0, 0], 0, offset)
        name = data[position + DIRECTORY.size:position + DIRECTORY.size + 2 * length]
        position += DIRECTORY.size + len(name)
        header = LOCAL.pack(LOCAL_SIGNATURE, description, attributes, length, 0) + name
        assert stream.startswith(header, offset)
        entries[name.decode("utf-16-le")], offset = _read_entry(description, attributes, stream, offset + len(header))
    assert (position, offset, len(entries)) == (end, len(stream), count)
    return Archive(data[:base], entries, texts[:comment_length], volume_name, volumes)


def write(tree, stub=b"", compression=1, claimed_sizes=None):
    """The bytes of an archive. `claimed_sizes` maps names to sizes that the records give instead of the true ones."""
    stream, directory = b"", b""
    for name, content in tree.items():
        attributes = FOLDER if content is None else FILE
        content = content or b""
        stored = zlib.compress(content, 1, -15) if compression == 1 and content else content
        description = DESCRIPTION.pack(0, 0, compression, 1, UNIX_EPOCH + 10**16, zlib.crc32(stored),
                                       zlib.crc32(content), len(stored), (claimed_sizes or {}).get(name, len(content)))
        units = name.encode("utf-16-le")
        directory += DIRECTORY.pack(DIRECTORY_SIGNATURE, description, len(name), 0, 0, 0, attributes, 0, len(stream))
        directory += units
        stream += LOCAL.pack(LOCAL_SIGNATURE, description, attributes, len(name), 0) + units + stored
    return stub + stream + directory + END.pack(END_SIGNATURE, 1, 0, len(tree), len(tree), len(directory), len(stream),
                                                len(stub), 0, 0, 0)
