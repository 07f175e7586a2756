"""Networks of real nodes that speak NetROM, with their clocks running fast."""

import re
import subprocess

import pytest

from ax25 import Frame, encode_address, write_capture
from channel import UdpChannel
from prompt import Operator
from wire import PATIENT_PORT, Wire, send_megabyte

CLOCK_RATE = 15
NODES_ENTRY_SIZE = 21


@pytest.fixture
def start_router(start_node):
    """start_router("A", [(wire, end), ...]) runs N0A, alias NODEA, with a wire on each port from 0 on."""
    def start(letter, wires, boot=(), **options):
        lines = [f"my call N0{letter}", f"my alias NODE{letter}"]
        for port, (wire, end) in enumerate(wires):
            lines += [wire.attach(end, port), f"router bc add {port}:NODES"]
            lines += [f"port {port} {setting}" for setting in ("acon 1", *PATIENT_PORT)]
        return Operator(start_node(letter, boot=[*lines, *boot], clock_rate=CLOCK_RATE, **options), f"N0{letter}")

    return start


def tshark_fields(capture, selection, *fields):
    options = [word for field in fields for word in ("-e", field)]
    result = subprocess.run(["tshark", "-r", capture, "-Y", selection, "-T", "fields", *options],
                            capture_output=True, text=True, check=True)
    return [line.split("\t") for line in result.stdout.splitlines()]


def test_a_chain_learns_its_nodes_and_carries_a_user_there_and_back(start_router, radio):
    first, second = radio(Wire), radio(Wire)
    a = start_router("A", [(first, 0)])
    start_router("B", [(first, 1), (second, 0)], build="mips")
    c = start_router("C", [(second, 1)])
    a.wait_for("nodes", r"NODEA:N0A +NODEB:N0B +NODEC:N0C")
    c.wait_for("nodes", "NODEA:N0A")

    assert re.search(r" 0:N0B +2 I .*\s+T = +\d+\.\d\d\. Max +10m ", a.command("links +"))
    a.command("nrr nodec", until="N0A N0B N0C* N0B N0A")
    a.terminal.expect("=>")
    assert "*** connected to N0C" in a.command("c nodec")
    assert re.search(r"TERM +N0A ", a.command("user"))
    assert "N0C        <-> TERM v N0A" in c.command("saps 4")
    assert "*** reconnected to N0A" in a.command("quit")

    a.command("c! nodec")
    a.command("quit", until="DISCONNECTED fm N0A")


def test_a_local_station_is_offered_as_a_node_and_called_for_a_far_user(start_router, radio):
    wire, access = radio(Wire), radio(UdpChannel)
    a = start_router("A", [(wire, 0)])
    b = start_router("B", [(wire, 1)], [access.attach(port=1), "port 1 retries 255", "router local add 1 N0BOX n BOX"])
    a.wait_for("nodes *", "BOX:N0BOX")
    b.wait_for("nodes", "NODEA")

    box = access.station("N0BOX")
    a.command("c box", until="Interlink setup")
    call = box.accept()
    call.send_line("the box answers")
    a.terminal.expect("*** connected to N0BOX")
    a.terminal.expect("the box answers")
    call.disconnect()
    a.terminal.expect("*** reconnected to N0A")


def test_routes_go_round_a_cut_link_and_come_back_with_it(start_router, radio):
    ab, bc, ca = radio(Wire), radio(Wire), radio(Wire)
    boot = ["router param rtt 10"]
    a = start_router("A", [(ab, 0), (ca, 1)], boot)
    start_router("B", [(ab, 1), (bc, 0)], boot)
    start_router("C", [(bc, 1), (ca, 0)], boot)
    a.wait_for("nodes < N0C", "NODEC")

    ca.loss = 1
    a.wait_for("nodes < N0B", r"NODEC:N0C +\d")
    assert "*** connected to N0C" in a.command("c nodec")
    a.command("quit")

    ca.loss = 0
    a.terminal.tnc("#r bc send")
    a.wait_for("nodes < N0C", "NODEC")


def test_a_megabyte_crosses_two_lossy_hops_unchanged(start_router, radio):
    first, second, near, far = radio(Wire), radio(Wire), radio(UdpChannel), radio(UdpChannel)
    patient = ["param trans tfrack 2000000", "port 2 retries 255"]
    a = start_router("A", [(first, 0)], [near.attach(port=2), *patient])
    start_router("B", [(first, 1), (second, 0)])
    c = start_router("C", [(second, 1)], [far.attach(port=2), *patient])
    a.wait_for("nodes", "NODEC")
    c.wait_for("nodes", "NODEA")

    listener = far.station("AB2CD", window=7)
    sender = near.station("AB1CD", window=7, paclen=236).connect("N0A")
    sender.expect("=>")
    sender.command("c nodec")
    sender.send_line("c 2:AB2CD")
    receiver = listener.accept()
    sender.expect("*** connected to AB2CD\n")

    first.loss = second.loss = 0.1
    send_megabyte(sender, receiver)


def test_tshark_reads_broadcasts_and_transport_packets_as_they_are_meant(start_router, radio, tmp_path):
    wire = radio(Wire)
    a = start_router("A", [(wire, 0)])
    b = start_router("B", [(wire, 1)])
    a.wait_for("nodes", "NODEB")
    b.wait_for("nodes", "NODEA")
    a.command("c nodeb")
    a.command("quit")
    head = b"\xcf\xffNODEA " + encode_address("N0B")
    sent = a.node.wait_until(lambda: [frame for frame in wire.frames[0] if head in frame], "a broadcast of N0B")[0]
    capture = tmp_path / "wire.pcap"
    write_capture(capture, [*wire.frames[0], *wire.frames[1]])

    def call(text, last=False):
        return encode_address(text, last=last).hex(":")

    broadcasts = tshark_fields(capture, f"ax25.ctl == 3 && ax25.src[0:6] == {call('N0A')[:17]}", "netrom.name", "data")
    assert {name for name, _ in broadcasts} == {"NODEA "}
    assert sent[-NODES_ENTRY_SIZE:].hex() in [entries for _, entries in broadcasts]

    circuit = f"netrom.op && netrom.dst != {call('L3RTT', last=True)}"
    names = ["op", "src", "dst", "my.cct.index", "my.cct.id", "your.cct.index", "your.cct.id", "pwindow", "awindow",
             "user", "node", "n_s"]
    packets = [dict(zip(names, row)) for row in tshark_fields(capture, circuit, *(f"netrom.{n}" for n in names))]
    by_opcode = {int(packet["op"], 0): packet for packet in reversed(packets)}
    request, answer, information = by_opcode[1], by_opcode[2], by_opcode[5]
    assert by_opcode.keys() >= {1, 2, 3, 4, 5}
    assert [request[name] for name in ("src", "dst", "user", "node", "pwindow")] == [
        call("N0A"), call("N0B", last=True), call("TERM"), call("N0A"), "10"]
    assert (answer["your.cct.index"], answer["your.cct.id"], answer["awindow"]) == (
        request["my.cct.index"], request["my.cct.id"], "10")
    assert (information["your.cct.index"], information["your.cct.id"], information["n_s"]) == (
        answer["my.cct.index"], answer["my.cct.id"], "0")


def test_the_operator_gets_a_prompt_and_the_settings_outlast_a_restart(start_node, build):
    operator = Operator(start_node(build=build), "NOCALL")
    assert "(1) CONNECTED to NOCALL via NOCALL" in operator.greeting
    operator.terminal.tnc("#al FIRST")
    assert "FIRST:NOCALL" in operator.command("nodes")
    for line in ("sysop", "my alias NODE", "my call N0NODE", "router param minQual 80", "router bc add 3:N0B D - 200"):
        operator.command(line)
    assert operator.command("my call -").split() == ["Call", "missing.", "=>"]
    assert operator.command("nodes *").split() == ["NODE:N0NODE", "6/250", "=>"]
    operator.node.quit()

    operator = Operator(start_node(build=build), "NODE")
    assert "CONNECTED to N0NODE" in operator.greeting
    operator.command("sysop")
    assert " 3 N0B D - 200 fix" in operator.command("router bc")
    assert re.search(r"minQual\D+80", operator.command("router param"))
    assert "L4 SAP 99 not connected" in operator.command("disc 4 99")
    operator.command("disc 4 1", until="DISCONNECTED fm N0NODE")


def test_a_user_reaches_the_operators_terminal(start_node, channel):
    node = start_node(boot=["my call N0A", channel.attach()])
    user = channel.station("AB1CD").connect("N0A")
    user.expect("=>")
    user.send_line("c term")
    user.expect("*** connected to TERM\n")
    user.send_line("hello")
    node.terminal.expect("hello")


def test_a_user_who_calls_out_on_his_own_port_is_warned(start_node, channel):
    start_node(boot=["my call N0A", channel.attach(port=2)], files={"LOOP.TXT": "Call him directly.\n"})
    channel.station("AB2CD")
    user = channel.station("AB1CD").connect("N0A")
    user.expect("=>")
    user.send_line("c 2:AB2CD")
    user.expect("link setup (2)...\nCall him directly.\n*** connected to AB2CD\n")


def test_a_connect_through_the_node_is_answered_as_its_target_answers(start_node, channel):
    start_node(boot=["my call N0A", channel.attach(), "my defport 0"])
    channel.send(Frame("AB1CD", "AB3CD", "SABM", poll=True, via=("NEAR*", "N0A", "ONE", "TWO")))
    onward = channel.expect_frame("SABM", dest="AB3CD")
    assert onward.via == ("NEAR*", "N0A*", "ONE", "TWO")
    channel.send(Frame("AB3CD", "AB1CD", "DM", command=False, poll=True, via=("TWO*", "ONE*", "N0A", "NEAR")))
    channel.expect_frame("DM", dest="AB1CD")

    target = channel.station("AB2CD")
    caller = channel.station("AB1CD").connect("AB2CD", via=("N0A",))
    caller.send_line("hello")
    callee = target.accept()
    callee.expect("hello\n")
    callee.disconnect()
    caller.wait_disconnected()


def test_find_probes_the_listed_paths_and_reports_where_the_station_answers(start_node, channel):
    start_node(boot=["my call N0A", channel.attach(), "my defport 0"], files={"search.inf": "99:\n0:\n\nDIGI\n"})
    user = channel.station("AB1CD").connect("N0A")
    user.expect("=>")
    for way_back, report in (((), "found AB2CD on port 0\n"), (("DIGI*",), "found AB2CD via DIGI\n")):
        user.send_line("find ab2cd")
        for digis in ((), ("DIGI",)):
            channel.expect_frame("UI", dest="AB2CD", via=("AB1CD*", "N0A*", *digis), info=b"KELO-Search", poll=True)
        channel.send(Frame("AB2CD-3", "N0A", "DM", command=False, poll=True, via=(*way_back, "N0A", "AB1CD")))
        user.expect(report)
