"""Packs a list of entries into the installer's payload.

The list is TOML: `time`, which the installed files are given, and a table `[group.N]` for each group. An entry is

    name = "text"                               a setting, a directive, a folder or a shortcut
    name = { file = "path" }                    a file; `crlf = true` converts line ends, `scramble = true` scrambles
    name = { streams = [{ file = "x.mp3" }] }   a media container; media.container and media.Stream have further keys

Files are looked for beside the list, then in the further folders.
"""

import argparse
import struct
import tomllib
import zlib
from dataclasses import dataclass
from datetime import datetime, timedelta, timezone
from pathlib import Path

import media

HEADER_SIZE = 42
RECORD_SIZE = 40
STORED, DEFLATED = 0, 1
FILETIME_EPOCH = datetime(1601, 1, 1, tzinfo=timezone.utc)


@dataclass
class Entry:
    group: int
    name: str
    data: bytes
    method: int = STORED
    time: int = 0  # a FILETIME
    size: int | None = None  # what the record says; by default the length of the data


def text_entry(group, name, text):
    return Entry(group, name, text.encode("cp1252") + b"\0")


def scramble(data):
    return bytes((byte + i * 7 + 80) % 256 for i, byte in enumerate(data))


def container(entries):
    """The payload that holds `entries`, in their order."""
    body, directory = bytearray(), bytearray()
    for entry in entries:
        name = entry.name.encode("cp1252") + b"\0"
        stored = zlib.compress(entry.data, 9, wbits=-15) if entry.method == DEFLATED else entry.data
        size = len(entry.data) if entry.size is None else entry.size
        record = struct.pack("<6IQ4xHH", HEADER_SIZE + len(body), RECORD_SIZE + len(name), entry.group,
                             zlib.crc32(entry.data), len(stored), size, entry.time, entry.method, len(name)) + name
        body += record + stored
        directory += record
    checked = struct.pack("<3I8x", len(entries), HEADER_SIZE + len(body), len(directory)) + body + directory
    total_size = HEADER_SIZE + len(body) + len(directory)
    return struct.pack("<10sH2xII", b"_VemSetup!", 1, total_size, zlib.crc32(checked)) + checked


def read_list(path, further_folders=()):
    """The entries that a list describes."""
    listing = tomllib.loads(path.read_text(encoding="utf-8"))
    time = (listing["time"] - FILETIME_EPOCH) // timedelta(microseconds=1) * 10

    def read(name):
        for folder in (path.parent, *further_folders):
            if (folder / name).exists():
                return (folder / name).read_bytes()
        raise FileNotFoundError(f"{path} names {name}, which is in none of the folders")

    def stream(file, **settings):
        return media.Stream(read(file), **settings)

    def entry(group, name, source):
        if isinstance(source, str):
            return text_entry(group, name, source)
        if "streams" in source:
            streams = [stream(**settings) for settings in source["streams"]]
            # Not deflated, because sounds are played in place.
            return Entry(group, name, media.container(**source | {"streams": streams}), STORED, time)
        data = read(source["file"])
        if source.get("crlf"):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        return Entry(group, name, scramble(data) if source.get("scramble") else data, DEFLATED, time)

    return [entry(int(group), name, source)
            for group, sources in listing["group"].items() for name, source in sources.items()]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("list", type=Path)
    parser.add_argument("payload", type=Path, help="the file to write")
    parser.add_argument("folders", type=Path, nargs="*", help="further folders with files")
    options = parser.parse_args()
    options.payload.write_bytes(container(read_list(options.list, options.folders)))


if __name__ == "__main__":
    main()
