"""The archive engine of wrapzo.dll on real files, against an independent reader."""

import os
import random

import pytest

import archive_format
from archive_format import plant, tree_of
from line_tool import LineTool

CREATE, READ, APPEND, DELETE, PACKAGE, VOLUMES = range(6)
SUBFOLDERS, REPLACE = 1, 4
DEEP = "".join(f"level {number}\\" for number in range(15))
TREE = {
    "empty.txt": b"",
    "Größe für 5 €.txt": "Grüße\n".encode() * 50_000,
    "noise.bin": random.Random(1).randbytes(600_000),
    "vacant\\": None,
    **{DEEP[:index + 1]: None for index, letter in enumerate(DEEP) if letter == "\\"},
    DEEP + "été.dat": b"at the bottom",
}


@pytest.fixture
def engine(desktop):
    """Carries out calls between an Open and a Close, each of which must give 0."""
    tool = LineTool(desktop, "archive_tool")

    def session(path, mode, *calls):
        for call in (("open", path, mode), *calls, ("close",)):
            assert tool(*call) == "0", call

    session.tool = tool
    return session


def test_an_archive_goes_through_every_shape_and_comes_back(desktop, engine):
    root = desktop.drive_c / "work"
    stub = b"MZ" + bytes(range(256)) * 20
    plant(root / "source", TREE)
    plant(root, {"stub.exe": stub, "more\\NOISE.BIN": b"replaced", "more\\new.txt": b"new", "shipped\\": None,
                 "apart\\": None, "out\\": None})
    os.utime(root / "source/noise.bin", (0, 1_000_000_000))
    (root / "source/empty.txt").chmod(0o444)
    pack, package = root / "pack.ach", root / "shipped/setup.exe"

    engine(r"work\pack.ach", CREATE, ("add", r"work\source\*.*", 1, 9, SUBFOLDERS), ("comment", "première"))
    created = archive_format.read(pack)
    assert (created.tree, created.comment, created.volume_name, created.stub) == (TREE, "première", "", b"")
    noise = created.entries["noise.bin"]
    assert (noise.compression, noise.level, noise.time) == (1, 9, archive_format.UNIX_EPOCH + 10**16)

    engine(r"work\pack.ach", APPEND, ("add", r"work\more\*.*", 0, 0, REPLACE))
    engine(r"work\pack.ach", DELETE, ("delete", "ÉTÉ.DAT"))
    assert engine.tool("annotate", r"work\pack.ach", "a longer comment") == "0"
    expected = {name: content for name, content in TREE.items() if name not in ("noise.bin", DEEP + "été.dat")}
    expected |= {"NOISE.BIN": b"replaced", "new.txt": b"new"}
    changed = archive_format.read(pack)
    assert (changed.tree, changed.comment) == (expected, "a longer comment")
    assert set(list(changed.entries)[:2]) == {"NOISE.BIN", "new.txt"}

    engine(r"work\pack.ach", APPEND, ("add", r"work\source\noise.bin", 0, 0, REPLACE))
    expected = {"noise.bin": TREE["noise.bin"]} | {name: expected[name] for name in expected if name != "NOISE.BIN"}
    engine(r"work\pack.ach", PACKAGE, ("validate", "noise.bin"), ("join", r"work\shipped\setup.exe", r"work\stub.exe"))
    joined = archive_format.read(package)
    assert (joined.tree, joined.stub, joined.volume_name) == (expected, stub, r"C:\work\pack.ach")

    engine(r"work\shipped\setup.exe", VOLUMES, ("split", 250_000))
    split = archive_format.read(package)
    assert (split.tree, [volume.name for volume in split.volumes]) == (expected, ["pack2.ach", "pack3.ach"])
    assert package.stat().st_size == 250_000
    engine(r"work\shipped\setup.exe", READ, ("extract", r"work\out"))
    assert tree_of(root / "out") == expected
    assert (root / "out/noise.bin").stat().st_mtime == 1_000_000_000
    assert not (root / "out/empty.txt").stat().st_mode & 0o200

    engine(r"work\shipped\setup.exe", VOLUMES, ("merge",))
    engine(r"work\shipped\setup.exe", PACKAGE, ("unjoin", r"work\apart"))
    assert list(package.parent.iterdir()) == [package]
    assert tree_of(root / "apart") == {"Seastub.exe": stub, "pack.ach": pack.read_bytes()}
