"""Convers on real nodes, linked over AXUDP."""

import contextlib
import re

from channel import UdpChannel, free_udp_port
from chat import enter, listing
from harness import ROOT, wait_until

HELP = (ROOT / "kelo/site/conversd.xhf").read_bytes()

SYSOP_SCRIPTS = {"CHAT.MAC": "sys convers 5\n", "STOPCHAT.MAC": "sys cvstop\n"}

# The first call to a neighbour is made after up to 24 s of the node's time.
CLOCK_RATE = 10


def tunnel(port, own, other):
    return f"attach ip{port} axudp {port}/1 l{own} d{other} 127.0.0.1"


def channels(link):
    """/list, with the users of each channel in one order."""
    return [sorted(line.split()) for line in listing(link, "/list").splitlines() if not line.startswith("***")]


def test_the_shipped_help_explains_every_command_that_it_names(start_node):
    with UdpChannel() as channel:
        start_node(boot=["my call N0NODE", channel.attach(port=0)], autoexec=["start conversd N0NODE"],
                   files={"conversd.xhf": HELP})
        user = enter(channel, "AB1CD", "N0NODE")
        commands = set(re.findall(r"/(\w+)", listing(user, "/help")))
        assert len(commands) == HELP.count(b"\n@@")
        for command in commands:
            assert listing(user, f"/help {command}").startswith(f"/{command}")


def test_a_chain_of_three_nodes_splits_and_grows_together_again(start_node, build):
    with contextlib.ExitStack() as stack:
        air = {name: stack.enter_context(UdpChannel()) for name in ("WEST", "MIDDLE", "EAST")}
        ports = [free_udp_port() for _ in range(4)]
        tunnels = {"WEST": [tunnel(1, ports[0], ports[1])],
                   "MIDDLE": [tunnel(1, ports[1], ports[0]), tunnel(2, ports[2], ports[3])],
                   "EAST": [tunnel(1, ports[3], ports[2])]}

        def start(name):
            return start_node(name, build=build if name == "MIDDLE" else "sanitised", clock_rate=CLOCK_RATE,
                              boot=[f"my call {name}", air[name].attach(port=0), *tunnels[name]],
                              autoexec=[f"start conversd {name}-5"], files=SYSOP_SCRIPTS)

        nodes = {name: start(name) for name in air}
        ann, bob, cat = (enter(air[name], call, name, "chat") for call, name in zip(("ANN", "BOB", "CAT"), air))
        listing(bob, "/links west 254")
        listing(cat, "/links middle 254")
        listing(ann, "/links middle 1")
        listing(bob, "/links east 2")
        wait_until(lambda: "cat" in listing(ann, "/list") and "ann" in listing(cat, "/list"), "both links")

        ann.send_line("hello east")
        cat.expect("<ann>: hello east\n")
        cat.send_line("/msg ann hello west")
        ann.expect("<*cat*>: hello west\n")
        ann.send_line("/destinations east")
        ann.expect(re.compile(r"route: middle \(\d+\) east -> east\n"))
        bob.send_line("/personal Bob in the middle")
        bob.expect("Personal text and data set")

        bob.send("/quit\n")
        bob.expect("=>")
        bob.send_line("stopchat")
        ann.expect("cat@east left channel 5 (west<>middle broken).\n")
        cat.expect("ann@west left channel 5 (link failure).\n")
        bob.disconnect()
        nodes["MIDDLE"].quit()

        ann.send("/topic set while apart\n/away at lunch\n")
        cat.send("/join 9\n/mode +mt\n")
        start("MIDDLE")
        bob = enter(air["MIDDLE"], "BOB", "MIDDLE", "chat")
        expected = [sorted(line.split()) for line in ("Channel Flags Topic", "Users", "5 set while apart",
                                                      "ann(!G) bob(!) cat(!)", "9 TM", "cat(!)")]
        wait_until(lambda: channels(ann) == channels(bob) == channels(cat) == expected, "one state on all nodes")
        assert "Bob in the middle" in listing(cat, "/who @middle")
        assert re.findall(r"(\w+) +\(vl-3.12x\)", listing(ann, "/destinations")) == ["east", "middle"]



def test_a_read_only_folder_gives_users_their_stored_data_and_saves_nothing(start, channel):
    record = b"AB1CD " + b"Stored text".ljust(118, b"\0") + bytes([0, 100, 0x3B, 0x3B])
    read_only = 'mount --bind . . && mount -o remount,bind,ro . && cd "$PWD" && exec "$@"'
    start(autoexec=["start conversd N0NODE"], files={"convers.prs": record},
          wrapper=["unshare", "--mount", "sh", "-c", read_only, "sh"])
    user = enter(channel, "AB1CD", "N0NODE")
    user.send_line("/width")
    assert "width is 100" in user.expect(re.compile(r"width is \d+"))
    assert "Stored text" in listing(user, "/who n")
    user.send_line("/personal")
    assert "data not saved" in user.expect(re.compile(r"Personal text and data .*\n"))
    user.send_line("/personal New text")
    user.expect(re.compile(r"Personal text and data set\.\n.*Personal text and data not saved\.\n"))
