"""The node's link layer against the test stations: digipeating, a bad channel, DAMA and the monitor."""

import random
import struct

import pytest

from ax25 import Frame, with_fcs
from channel import UdpChannel

NODE = "N0NODE"
CARRIER, ALL_SENT = 8, 14


class ReportingChannel(UdpChannel):
    """A modem that tells the node when a frame has left and when the channel is taken, as a DAMA master needs it."""

    def attach(self, port=0):
        return super().attach(port, options="p")

    def report(self, message, value=0):
        self.send_datagram(struct.pack(">HH", message, value))

    def read_frames(self):
        frames = super().read_frames()
        if frames:
            self.report(ALL_SENT)
        return frames

    def write_frame(self, data):
        self.report(CARRIER, 1)
        super().write_frame(data)
        self.report(CARRIER, 0)


@pytest.fixture
def channels():
    with UdpChannel() as first, UdpChannel() as second:
        yield first, second


def test_frames_are_repeated_where_their_next_station_was_heard(start_node, channels, build):
    here, there = channels
    start_node(boot=[f"my call {NODE}", here.attach(port=0), there.attach(port=1)], build=build,
               files={"DIGIPEAT.LST": "- BARRED"})
    there.send(Frame("FAR", NODE, "DISC"))
    there.expect_frame("UA")

    longest = Frame("AB1CD", "FAR", "UI", bytes(range(256)), via=(*(f"D{n}*" for n in range(7)), NODE))
    here.send(longest)
    longest.via = (*longest.via[:-1], f"{NODE}*")
    assert there.expect_frame("UI") == longest

    here.send(Frame("BARRED", "CQ", "UI", via=(NODE,)))
    here.send(Frame("AB1CD", "CQ", "UI", via=("FIRST", NODE)))
    here.send(Frame("AB1CD", "CQ", "UI", via=(f"{NODE}*",)))
    here.send(Frame("AB1CD", "CQ", "UI", b"last", via=(NODE, "NEXT")))
    assert here.expect_frame() == Frame("AB1CD", "CQ", "UI", b"last", via=(f"{NODE}*", "NEXT"))

    here.send(Frame("AB1CD", "FAR", "RR", poll=True, via=(NODE,)))
    assert here.expect_frame() == Frame("FAR", "AB1CD", "DM", command=False, poll=True, via=(f"{NODE}*",))


def test_a_session_survives_a_channel_that_loses_and_repeats_frames(start_node, channels):
    channel = channels[0]
    tuning = ["port 0 baud 1000000", "port 0 txdelay 0", "port 0 persist 255", "port 0 slot 1", "port 0 retries 255"]
    start_node(boot=[f"my call {NODE}", channel.attach(), *tuning])
    link = channel.station("AB1CD", window=7, paclen=40, t1=0.05).connect(NODE)
    link.expect("=>")

    dice = random.Random(4)
    channel.impair = lambda data, to_node: [data] * dice.choices([0, 1, 2], [20, 70, 10])[0]
    lines = [f"line {number} {'x' * (number % 50)}y" for number in range(100)]
    link.send("".join(f"echo {line}\n" for line in lines))
    assert [link.expect("=>").removesuffix("=>").strip() for _ in lines] == lines


def test_the_master_polls_three_users_in_turn(start_node):
    calls = ["AA1A", "BB2B", "CC3C"]
    with ReportingChannel() as channel:
        tuning = ["port 0 baud 9600", "port 0 txdelay 20", "port 0 retries 255", "dama 1 minpoll 0"]
        start_node(boot=[f"my call {NODE}", channel.attach(), "port 0 dama 1", *tuning])
        links = [channel.station(call, dama_slave=True).connect(NODE) for call in calls]
        for link, call in zip(links, calls):
            link.expect("=>")
            assert call in link.command(f"echo {call}")
        listing = links[0].command("dama")
        assert "Round 1: 3 Connects." in listing and all(f" 0:{call} " in listing for call in calls)

        def polled_in_turn():
            last = [frame.dest for frame in channel.heard if frame.command and frame.poll][-9:]
            return sorted(last[:3]) == calls and last[:6] == last[3:]

        channel.wait(polled_in_turn, lambda: "three rounds of polls in the same order")
        for link in links:
            link.disconnect()
        assert all(frame.dama for frame in channel.heard if frame.kind in ("I", "RR"))


def test_the_node_follows_another_master(start_node, channels):
    channel = channels[0]
    start_node(boot=[f"my call {NODE}", "param tnc ds 1", channel.attach()])

    def master_sends(kind, **fields):
        channel.send(Frame("MASTER", NODE, kind, dama=True, **fields))

    master_sends("SABM", poll=True)
    channel.expect_frame("UA")

    # Once another station has been served, the master's greeting has long been waiting too.
    other = channel.station("AB1CD").connect(NODE)
    other.expect("=>")
    assert other.command("port").split("\n")[-3].split()[-7:-4] == ["255", "7", "1"], "persistence, window, duplex"
    assert [frame.kind for frame in channel.heard if frame.dest == "MASTER"] == ["UA"]

    master_sends("RR", poll=True)
    assert channel.expect_frame("I", dest="MASTER").info.endswith(b"=>")
    channel.expect_frame("RR", dest="MASTER", command=False, poll=True)

    master_sends("DISC", poll=True)
    channel.expect_frame("UA", dest="MASTER")
    assert other.command("port").split("\n")[-3].split()[-5] == "0"


def test_a_user_monitors_a_port_through_garbage_until_he_types(start_node, channels, build):
    own, watched = channels
    start_node(boot=[f"my call {NODE}", own.attach(port=0), watched.attach(port=1)], build=build,
               files={"WATCH.MAC": "sys monitor -iusx +1\n"})
    link = own.station("AB1CD", window=7).connect(NODE)
    link.expect("=>")
    link.send_line("watch")
    link.expect("Monitoring * [ 1]\n\n")

    dice = random.Random(4)
    for number in range(20):
        pid = dice.choice([0xCC, 0xCF])
        watched.send(Frame("NOISE", "QST", "I", dice.choice([b"\x45", b"\xff"]) + dice.randbytes(number * 2), pid=pid))
        watched.send_datagram(with_fcs(dice.randbytes(15 + number)))
        link.expect(f"1:fm NOISE to QST ctl I00^ pid {pid:X} [{1 + number * 2}]\n")

    watched.send(Frame("DL1ABC-1", NODE, "UI", b"hello", via=("DIGI*",), poll=True))
    link.expect(f"1:fm DL1ABC-1 to {NODE} via DIGI* ctl UI+ pid F0 [5]\nhello\n"
                f"1:fm {NODE} to DL1ABC-1 via DIGI ctl DM-\n")
    assert "fm AB1CD" not in link.command("")
