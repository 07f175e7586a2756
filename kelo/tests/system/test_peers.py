"""The node with other people's programs: Dire Wolf as modem and as station, ax25ipd as tunnel peer, tshark as judge."""

import contextlib
import re
import socket
import struct
import subprocess
from pathlib import Path

import pytest

from ax25 import Frame, write_capture
from channel import KissChannel, UdpChannel
from harness import PATIENCE, wait_until
from harness.network import ip


class AgwStation:
    """A station whose link layer is Dire Wolf's own, driven through its AGW port."""

    HEADER = struct.Struct("<B3xcxBx10s10sI4x")
    PORT = 8000

    def __init__(self, call, remote):
        self.call, self.remote = call.encode(), remote.encode()
        self.socket = socket.create_connection(("127.0.0.1", self.PORT), PATIENCE * 2)
        self.stream = self.socket.makefile("rb")
        self.send(b"X")
        self.receive(b"X")

    def send(self, kind, data=b""):
        self.socket.sendall(self.HEADER.pack(0, kind, 0xF0, self.call, self.remote, len(data)) + data)

    def receive(self, wanted):
        _, kind, _, _, _, length = self.HEADER.unpack(self.stream.read(self.HEADER.size))
        data = self.stream.read(length)
        assert kind == wanted, data
        return data

    def read_to_prompt(self):
        text = b""
        while b"=>" not in text:
            text += self.receive(b"D")
        return text

    def close(self):
        self.stream.close()
        self.socket.close()


def start_dire_wolf(sound, name, hears, agw_port, ready, *options):
    """Starts a 9600 baud modem and returns the match of `ready` in its output."""
    settings = sound.folder / f"{name}.conf"
    settings.write_text(f"ADEVICE pulse\nARATE 48000\nMYCALL {name}\nMODEM 9600\nAGWPORT {agw_port}\nKISSPORT 0\n"
                        "PERSIST 255\nRETRY 15\n")
    modem = sound.start("stdbuf", "-oL", "direwolf", "-t", "0", "-c", settings, *options,
                        env={"PATH": "/usr/bin", "HOME": sound.home} | sound.routing(name, hears))
    return wait_until(lambda: re.search(ready, modem.log.read_text(errors="replace")), f"the modem {name}")


def test_dire_wolf_connects_over_the_air_to_the_node_behind_a_second_one(network, sound, start_node):
    for sink in ("TNC", "USER"):
        sound.add_sink(sink)
    tnc = start_dire_wolf(sound, "TNC", "USER", 0, r"Created symlink (\S+) -> (\S+)\n", "-p")
    Path(tnc[1]).unlink(missing_ok=True)
    start_dire_wolf(sound, "USER", "TNC", AgwStation.PORT, "Ready to accept AGW client")
    start_node(boot=["my call N0NODE", f"attach sdev0 kiss 0/1 115200 {tnc[2]}", "port 0 baud 9600"])

    with contextlib.closing(AgwStation("AB1CD", "N0NODE")) as station:
        station.send(b"C")
        station.receive(b"C")
        station.read_to_prompt()
        station.send(b"D", b"echo hello\r")
        assert b"hello\r" in station.read_to_prompt()


@pytest.mark.parametrize("driver, options, carrier, route", [
    ("axudp", "l10093 d10094", "udp 10094", "udp 10093"),
    ("axip", "", "ip", ""),
], ids=["axudp", "axip"])
def test_a_station_behind_ax25ipd_connects(network, processes, start_node, tmp_path, driver, options, carrier, route):
    # Both ends are on one host; this makes the tunnel peer's datagrams, and only those, come from 127.0.0.2.
    ip("route add local 127.0.0.3 dev lo src 127.0.0.2 table local")
    ip("route add local 127.0.0.2 dev lo src 127.0.0.1 table local")
    start_node(boot=["my call N0NODE", f"attach ip0 {driver} 0 1 {options} 127.0.0.2"])

    with KissChannel() as channel:
        settings = tmp_path / "ax25ipd.conf"
        settings.write_text(f"socket {carrier}\nmode tnc\ndevice {channel.line.path}\nspeed 115200\nloglevel 0\n"
                            f"route N0NODE-0 127.0.0.3 {route} d\n")
        processes.start("/usr/sbin/ax25ipd", "--nofork", "--configfile", settings)
        link = channel.station("AB1CD").connect("N0NODE")
        link.expect("=>")
        assert "hello\n" in link.command("echo hello")


def test_tshark_finds_nothing_malformed(start_node, tmp_path):
    frames = []

    def record(data, to_node):
        frames.extend([] if to_node else [data])
        return [data]

    with UdpChannel() as channel:
        channel.impair = record
        start_node(boot=["my call N0NODE", channel.attach()])
        channel.send(Frame("AB1CD-7", "N0NODE", "SABME", poll=True))
        channel.expect_frame("DM")
        channel.send(Frame("AB1CD-7", "CQ", "UI", b"beacon", via=("N0NODE", "FAR-15")))
        link = channel.station("AB1CD-7").connect("N0NODE")
        link.expect("=>")
        link.command("help")
        link.send("no end of line, so only an acknowledgement comes back")
        link.drain()
        link.send_line()
        link.send_line("quit")
        link.wait_disconnected()
    assert {frame.kind for frame in channel.heard} >= {"DM", "UI", "UA", "I", "RR", "DISC"}

    # The cut frame at the end shows that a fault would be found.
    write_capture(tmp_path / "node.pcap", [*frames, frames[0][:10]])
    faults = subprocess.run(["tshark", "-r", tmp_path / "node.pcap", "-Y", "_ws.malformed || _ws.expert || !ax25",
                             "-T", "fields", "-e", "frame.number"], capture_output=True, text=True, check=True)
    assert faults.stdout.split() == [str(len(frames) + 1)]
