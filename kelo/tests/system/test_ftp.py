"""The FTP server against ftplib and curl."""

import contextlib
import ftplib
import io
import os
import random
import re
import socket
import struct
import subprocess
import tempfile
from pathlib import Path

import pytest

from clients import curl
from harness import PATIENCE
from harness.network import ip
from tun import NODE

USERS = {"ftpuser.net": "AB1CD secret\nAB2CD other !quiet\nAB3CD\n"}


@pytest.fixture
def folder():
    """A working directory with a short path, so that a command that names its path on the host fits in a line."""
    with tempfile.TemporaryDirectory() as parent:
        yield Path(parent).resolve() / "node"


def log_in():
    return contextlib.closing(ftplib.FTP(NODE, "ab1cd", "secret", timeout=PATIENCE))


def code(ftp, line):
    ftp.putcmd(line)
    return int(ftp.getmultiline()[:3])


@pytest.mark.parametrize("passive", [False, True])
def test_files_and_directories_pass_both_ways(site, folder, passive):
    site.start("ftpd", name=folder, files=USERS, build="mips" if passive else "sanitised")
    data, name = random.Random(1).randbytes(20_000), "a long name.tar.gz"
    with log_in() as ftp:
        ftp.set_pasv(passive)
        ftp.mkd("pub")
        ftp.cwd("pub")
        assert ftp.pwd() == "/pub"
        ftp.storbinary("STOR a", io.BytesIO(b""))
        ftp.storbinary("STOR upload", io.BytesIO(data))
        ftp.rename("upload", name)
        assert ftp.nlst("other/*.tar.gz") == [name]
        lines = []
        ftp.dir("-la", lines.append)
        assert lines[0].startswith("drw-")
        assert re.fullmatch(rf"-rw-r--r--   1 user     group       20000 \w\w\w [ \d]\d  \d{{4}} {name}", lines[-1])
        pieces = []
        ftp.retrbinary(f"RETR ../pub/{name}", pieces.append)
        assert b"".join(pieces) == data
        ftp.delete(name)
        assert [path.name for path in (folder / "pub").iterdir()] == ["a"]
        assert [code(ftp, line) for line in ("CWD ..", "MKD pub", "RMD pub", "DELE pub/a", "RMD pub/", "QUIT")] == [
            250, 450, 450, 250, 200, 221]

    options = ["--user", "AB2CD:other", *([] if passive else ["--ftp-port", "-"])]
    curl(*options, "--ftp-create-dirs", "--upload-file", "-", f"ftp://{NODE}/new/file.bin", data=data)
    assert curl(*options, f"ftp://{NODE}/new/file.bin") == data == (folder / "new/file.bin").read_bytes()
    assert b" file.bin\n" in curl(*options, f"ftp://{NODE}/new/")
    assert site.node.log.count("FTP login") == 1


def test_only_listed_users_log_in(site):
    node = site.start("ftpd")
    with contextlib.closing(ftplib.FTP(NODE, timeout=PATIENCE)) as ftp:
        assert [code(ftp, line) for line in ("USER AB1CD", "PASS secret")] == [331, 530]
        node.write("ftpuser.net", USERS["ftpuser.net"])
        for line, expected in [("PWD", 530), ("PASS secret", 530), ("USER AB1CD", 331), ("PASS other", 530),
                               ("USER AB1CD", 331), ("PASS secret ", 530), ("USER AB1CD", 331), ("PASS  secret", 530),
                               ("USER AB3CD", 331), ("PASS", 530), ("USER AB3CD", 331), ("PASS ", 530),
                               ("USER AB1CD", 331), ("NOOP", 530), ("PASS secret", 530), ("USER AB1CD-2", 331),
                               ("PASS secret", 230), ("PASS secret", 502), ("SIZE x", 502), ("USER AB9XX", 331),
                               ("PASS secret", 530), ("DELE ftpuser.net", 530)]:
            assert code(ftp, line) == expected, line
    assert "FTPD rejected AB1CD" in node.log
    with pytest.raises(subprocess.CalledProcessError):
        curl("--user", "AB3CD:", f"ftp://{NODE}/")


def test_no_path_leaves_the_working_directory(site, folder):
    node = site.start("ftpd", name=folder, files={**USERS, "a": "mine", "x" * 74: "kept"})
    outside = folder.parent / "node2"
    (outside / "empty").mkdir(parents=True)
    (outside / "file").write_text("theirs")
    (folder / "out").symlink_to(outside)
    (folder / "link").symlink_to(outside / "file")
    (folder / "dangling").symlink_to(outside / "new")
    (folder / ("d" * 70) / ("e" * 10)).mkdir(parents=True)

    with log_in() as ftp:
        for way in ("../node2", outside, "out", "./../node/../node2", f"{folder}/../node2"):
            for line in (f"CWD {way}", f"RETR {way}/file", f"STOR {way}/new", f"DELE {way}/file", f"RNFR {way}/file"):
                assert code(ftp, line) == 550, line
            lines = ("RNFR a", f"RNTO {way}/file", f"MKD {way}/new", f"RMD {way}/empty")
            assert [code(ftp, line) for line in lines] == [350, 550, 450, 450]
        for line in ("RETR link", "STOR link", "CWD missing", "CWD a", "RETR .", "RETR " + "d" * 70,
                     "STOR " + "d" * 70, "STOR missing/a", "STOR", "RNTO b", "DELE a b"):
            assert code(ftp, line) == 550, line
        assert code(ftp, "DELE " + "x" * 75) == 501
        assert (code(ftp, "CWD " + "d" * 70), code(ftp, "CWD " + "e" * 10), ftp.pwd()) == (250, 550, "/" + "d" * 70)
        for way in ("..", "/", "../..", "/..", "/../..", "//../.", "../../a/../.."):
            assert (code(ftp, f"CWD {way}"), ftp.pwd()) == (250, "/"), way
        pieces = []
        ftp.retrbinary("RETR ../../a", pieces.append)
        assert pieces == [b"mine"]
        ftp.storbinary("STOR dangling", io.BytesIO(b"new"))
    assert sorted(path.name for path in outside.iterdir()) == ["empty", "file"]
    assert ((outside / "file").read_text(), node.read("a"), node.read("x" * 74)) == ("theirs", b"mine", b"kept")


def test_a_data_connection_that_fails_is_reported_and_costs_no_file(site):
    node = site.start("ftpd", files={**USERS, "old": "content", "big": bytes(1_000_000)})
    stranger = "44.0.0.9"
    ip(f"address add {stranger}/32 dev lo")
    with site.log_in_sysop() as sysop, log_in() as ftp:
        sysop.command(f"arp add {stranger} slip sdev0")
        for argument in ("1,2,3,4,5", "1,2,3,4,5;6", "1,2,3,256,5,6", "1,2,3,4,0,0", "1.2.3", ""):
            assert code(ftp, f"PORT {argument}") == 551, argument
        assert (code(ftp, "STOR old"), ftp.getline()[:3]) == (150, "425")

        for command in ("STOR old", "RETR big"):
            with ftp.transfercmd(command) as data:
                data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                data.sendall(b"part")
            assert ftp.getline()[:3] == "450", command
        assert node.read("old") == b"content"

        address = ftp.makepasv()
        with socket.create_connection(address, PATIENCE, source_address=(stranger, 0)) as thief:
            assert code(ftp, "RETR old") == 150
            assert thief.recv(100) == b""
        with socket.create_connection(address, PATIENCE) as data:
            assert data.makefile().read() == "content"
        assert ftp.getline()[:3] == "226"

        listening = re.compile(rf" {ftp.makepasv()[1]} .* LISTEN")
        assert listening.search(sysop.command("netstat"))
        ftp.close()
        node.wait_until(lambda: not listening.search(sysop.command("netstat")), "the passive socket's end")


def lftp(*commands, home):
    """What lftp prints for these commands, as AB1CD. A command that fails fails the test."""
    script = "; ".join(["set cmd:fail-exit yes", "set ftp:ssl-allow no", "set net:max-retries 1", *commands, "bye"])
    return subprocess.run(["lftp", "-u", "AB1CD,secret", "-e", script, NODE], stdout=subprocess.PIPE, check=True,
                          timeout=2 * PATIENCE, env=os.environ | {"LFTP_HOME": str(home)}).stdout.decode()


def test_clients_move_about_the_folder_as_its_root(site, tmp_path):
    node = site.start("ftpd", files={**USERS, "top.txt": "top"})
    (node.folder / "sub/deeper").mkdir(parents=True)
    node.write("sub/inner.txt", "inner")
    client = tmp_path / "client"
    client.mkdir()
    (client / "up.txt").write_text("up")

    output = lftp("cd sub", f"get inner.txt -o {client}/inner.txt", f"put {client}/up.txt -o up.txt", "cd ..",
                  "ls", "echo --", "cd /sub", "ls", "echo --", "cd /", f"get top.txt -o {client}/top.txt", home=client)
    top, sub, _ = [{line.split()[-1] for line in part.splitlines()} for part in output.split("--\n")]
    assert {"sub", "top.txt"} <= top and "inner.txt" not in top
    assert sub - {".", ".."} == {"deeper", "inner.txt", "up.txt"}
    assert [(client / name).read_text() for name in ("inner.txt", "top.txt")] == ["inner", "top"]
    assert node.read("sub/up.txt") == b"up"

    for method in ("multicwd", "nocwd", "singlecwd"):
        options = ["--user", "AB1CD:secret", "--ftp-method", method]
        curl(*options, "--upload-file", "-", f"ftp://{NODE}/sub/deeper/{method}", data=method.encode())
        assert curl(*options, f"ftp://{NODE}/%2Fsub/deeper/{method}") == method.encode()
    assert sorted(path.name for path in (node.folder / "sub/deeper").iterdir()) == ["multicwd", "nocwd", "singlecwd"]
