"""Networks of real nodes that speak FlexNet, with their clocks running fast."""

import re

import pytest

from channel import UdpChannel
from prompt import Operator
from wire import PATIENT_PORT, Wire, send_megabyte

CLOCK_RATE = 15


@pytest.fixture
def start_router(start_node):
    """start_router("A", {"B": (wire, end), ...}) runs N0A with the partner N0B on port 0, and so on."""
    def start(letter, partners, boot=(), **options):
        lines = [f"my call N0{letter}"]
        for port, (partner, (wire, end)) in enumerate(partners.items()):
            lines += [wire.attach(end, port), f"router flexnet add {port}:N0{partner}"]
            lines += [f"port {port} {setting}" for setting in PATIENT_PORT]
        return Operator(start_node(letter, boot=[*lines, *boot], clock_rate=CLOCK_RATE, **options), f"N0{letter}")

    return start


def open_to(channel):
    """The boot lines of a port for stations."""
    return [channel.attach(port=2), "port 2 retries 255"]


def test_a_chain_learns_its_destinations_and_carries_a_user_there_and_back(start_router, radio):
    first, second, access = radio(Wire), radio(Wire), radio(UdpChannel)
    a = start_router("A", {"B": (first, 0)})
    start_router("B", {"A": (first, 1), "C": (second, 0)}, build="mips")
    c = start_router("C", {"B": (second, 1)}, [*open_to(access), "router local add 2 N0BOX - ndp BOX"])
    a.wait_for("dest", r"N0B .* N0BOX .* N0C ")
    c.wait_for("dest", "N0A ")

    assert re.search(r" 0:N0B +3 F ", a.command("links"))
    assert "BOX:N0BOX" in c.command("nodes *")
    a.command("dest n0c", until="*** route: N0A N0B N0C")
    a.terminal.expect("=>")
    a.command("dest n0c >", until=re.compile(rb"route: N0A N0B \(\d+\) N0C"))
    a.terminal.expect("=>")
    assert "*** connected to N0C" in a.command("c n0c")
    assert "*** reconnected to N0A" in a.command("quit")

    box = access.station("N0BOX")
    a.command("c n0box", until="link setup")
    box.accept().send_line("the box answers")
    a.terminal.expect("the box answers")


def test_routes_go_round_a_cut_link_and_come_back_with_it(start_router, radio):
    ab, bc, ca = radio(Wire), radio(Wire), radio(Wire)
    quick_to_give_up = ["port 1 retries 10"]
    a = start_router("A", {"B": (ab, 0), "C": (ca, 1)}, quick_to_give_up)
    start_router("B", {"A": (ab, 1), "C": (bc, 0)})
    c = start_router("C", {"B": (bc, 1), "A": (ca, 0)}, quick_to_give_up)
    a.wait_for("dest < n0c", "N0C ")
    c.wait_for("dest < n0a", "N0A ")

    ca.loss = 1
    a.wait_for("dest < n0b", "N0C ")
    c.wait_for("dest < n0b", "N0A ")
    assert "*** connected to N0C" in a.command("c n0c")
    a.command("quit")

    ca.loss = 0
    a.wait_for("dest < n0c", "N0C ")


def test_a_link_is_shared_with_netrom_and_serves_both_again_after_a_crash(start_router, radio):
    wire = radio(Wire)
    netrom = ["port 0 acon 1", "router bc add 0:NODES", "router param rtt 10"]
    a = start_router("A", {"B": (wire, 0)}, ["my alias NODEA", *netrom, "router local add 2 N0BOX d"])
    for _ in range(2):
        b = start_router("B", {"A": (wire, 1)}, ["my alias NODEB", *netrom])
        b.wait_for("dest", r"N0A .* N0BOX ")
        b.wait_for("nodes", "NODEA:N0A")
        a.wait_for("links", r"(?s) 0:N0B +1 I .* 0:N0B +1 F ")
        b.node.kill()


def test_a_deleted_partner_loses_its_routes_on_both_sides(start_router, radio):
    wire = radio(Wire)
    a = start_router("A", {"B": (wire, 0)})
    b = start_router("B", {"A": (wire, 1)})
    a.wait_for("dest", "N0B ")
    b.wait_for("dest", "N0A ")

    a.command("sysop")
    assert "Link to 0:N0B deleted" in a.command("router flexnet delete 0:N0B")
    assert "N0B" not in a.command("dest") + a.command("links")
    b.wait_for("dest", r"^\s*=>")


def test_a_megabyte_crosses_two_lossy_hops_unchanged(start_router, radio):
    first, second, near, far = radio(Wire), radio(Wire), radio(UdpChannel), radio(UdpChannel)
    a = start_router("A", {"B": (first, 0)}, open_to(near))
    start_router("B", {"A": (first, 1), "C": (second, 0)})
    start_router("C", {"B": (second, 1)}, [*open_to(far), "router local add 2 AB2CD d"])
    a.wait_for("dest", "AB2CD ")

    listener = far.station("AB2CD", window=7)
    sender = near.station("AB1CD", window=7, paclen=256).connect("AB2CD", via=("N0A",))
    receiver = listener.accept()
    first.loss = second.loss = 0.1
    send_megabyte(sender, receiver)


def test_partners_and_locals_survive_a_restart_on_another_machine(start_node, start_router, radio):
    a = start_router("A", {"B": (radio(Wire), 0)}, ["router local add 2 N0BOX d", "router flexnet param ssid 7"])
    a.node.quit()
    saved = a.node.read("FLEXNET.CFG")

    a = Operator(start_node("A", boot=[], build="mips"), "N0A")
    assert re.search(r" 0:N0B [ \d]+F", a.command("links"))
    assert " 2:N0BOX      FlexNet" in a.command("locals")
    a.command("sysop")
    assert re.search(r"ssid\D+7", a.command("router flexnet param"))
    a.node.quit()
    assert a.node.read("FLEXNET.CFG") == saved
