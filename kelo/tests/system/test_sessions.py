"""Stations connect to the node over AXUDP and use its prompt."""

import random
import re

from ax25 import Frame
from channel import UdpChannel
from harness import wait_until

NODE = "N0NODE"
GREETING = "KELO/LINUX/MIPSel V1.39\n=>"
USER_LIMIT = 250
POOL_SIZE = 2000

SYSOP_COMMANDS = """attach detach dir disc edit execute load log monitor my passwd param prgexit rbin read rename reset
    rm router run start stop term time xconn shell cu""".split()


def enter(channel, call="AB1CD", **settings):
    link = channel.station(call, **settings).connect(NODE)
    assert link.expect("=>") == GREETING
    return link


def test_a_station_is_greeted_uses_the_commands_and_leaves(start, channel, build):
    files = {"HELLO.MAC": "echo hello $C, $2 and $1\n", "HOURS.INF": "open to %C\n", "D.TXT": "bye from %Y\n"}
    start("port 0 name 70cm", files=files, build=build)
    link = enter(channel, "AB1CD-7")

    answers = {
        "help": r"^MHeard   : Heard-List$",
        "version": r"^KELO 1\.39 for LINUX/MIPSel\n\n 250 Users$",
        "port": r"^ 0 70cm .* 1 +\d+$",
        "user": r"^ 0:AB1CD-7 +<-> con$",
        "user 0 ab1cd": r"^L 0:N0NODE    <-> AB1CD-7 +\d+ +\d+ +\d+ +\d+[sm] .* \d+/\d+ +\d+\.\d +\d+$",
        "mheard": r"^ 0:AB1CD-7 +\d\d\.\d\d\.\d\d",
        "ps": r"^[0-9A-F]{8} ?\d+ HDLC$",
        "stati": r"^Uptime \(.*\)\n\nValue +\| +now\|",
        "stati p": r"^ 0( +\d+){6}$",
        "stati s": r"^open files +: +-?\d+ +-?\d+$",
        "stati b": r"^Nr\. O File",
        "hel;hello one two": r"^hello AB1CD, two and one$",
        "hours": r"^open to AB1CD$",
        "news": r"^There are no news$",
    }
    for line, pattern in answers.items():
        answer = link.command(line)
        assert re.search(pattern, answer, re.MULTILINE), f"{line}:\n{answer}"

    link.send_line("quit")
    assert link.wait_disconnected() == "\nbye from N0NODE\n"
    assert link.ended_by == "DISC"


def test_a_plain_user_reaches_no_sysop_command(start, channel):
    node = start(files={"NOTE.MAC": "sys log lent to $C\nlog not lent\n"})
    link = enter(channel)

    assert link.command("note") == "\nMSG logged\n"
    for command in SYSOP_COMMANDS:
        assert link.command(f"{command} 0") == f"\n'{command}' is no command\n"
        link.command("")
    assert " : !" not in link.command("help")
    assert "!free" not in link.command("stati")
    assert "AB1CD   :lent to AB1CD\n" in node.log and "not lent" not in node.log


def test_a_hidden_port_and_its_users_are_shown_to_the_sysop_alone(start, channel):
    with UdpChannel() as hidden:
        start(hidden.attach(port=1), "port 1 name !link", files={"ALL.MAC": "sys user $@\n"})
        enter(hidden, "AB2HID")
        link = enter(channel)

        for arguments in ("", "+", "1"):
            assert "AB2HID" not in link.command(f"user {arguments}")
            assert "AB2HID" in link.command(f"all {arguments}")


def test_the_sysop_disconnects_a_link_by_its_number(start, channel):
    start(files={"CUT.MAC": "sys disc 2 $1\n"})
    sysop, victim = enter(channel, "AB1OP"), enter(channel, "AB2OUT")

    for number in (0, -1, 400, 9999):
        assert sysop.command(f"cut {number}") == f"\nL2 SAP {number} not connected\n"
    number = re.search(r"^ *(\d+) .* AB2OUT$", sysop.command("saps 2"), re.MULTILINE)[1]
    sysop.command(f"cut {number}")
    victim.wait_disconnected()
    assert victim.ended_by == "DISC"


def test_a_stalled_station_holds_up_nobody_else(start, channel):
    start("port 0 retries 255", "port 0 window 1", files={"HELLO.MAC": "echo hello\n"})
    stalled = []
    for number, command in enumerate(("help", "port", "user +", "mheard", "ps", "stati", "saps 2 +")):
        link = enter(channel, f"AB{number}STL")
        link.busy = True
        link.send_line(";".join([command] * (98 // (len(command) + 1))))
        link.drain()
        stalled.append(link)

    link = enter(channel)
    for command in ("help", "port", "user", "mheard", "ps", "stati", "saps 2"):
        assert len(link.command(command)) > 50
    assert link.command("hello") == "\nhello\n"

    stalled[0].busy = False
    assert stalled[0].expect("=>").count("For more details") == 19


def test_an_idle_station_is_timed_out(start, channel):
    start("param tnc timeout 10", "port 0 retries 255", clock_rate=300)
    link = enter(channel)
    assert link.expect("TIMEOUT\n") == "\nTIMEOUT\n"
    link.wait_disconnected()


def test_garbage_gets_complaints_and_nothing_else(start, channel):
    node = start()
    link = enter(channel)
    generator = random.Random(1)
    words = "user stati mheard port ps saps help dama version echo news".split()
    pieces = ["%s", "%n", "+", "-1", "../", "*", "99999999999", "\\", "$@", " ", " ", "\xff", "\0", "\b", "\n", "#"]

    for _ in range(150):
        arguments = "".join(generator.choices(pieces, k=generator.randrange(9)))
        noise = bytes(generator.choice(range(128, 256)) for _ in range(generator.randrange(1, 250)))
        link.send(f"{generator.choice(words)} {arguments}".encode("latin-1") + b"\r" + noise + b"\r\r")
    link.send_line("echo still here")

    link.expect("still here\n")
    assert node.log.count("\n") == 1


def fill_node(channel, count):
    """Connects `count` stations, a few at a time so that the tunnel loses nothing, and reads their greetings."""
    links = []
    for first in range(0, count, 25):
        batch = [channel.station(f"S{n}X").start_connect(NODE) for n in range(first, min(first + 25, count))]
        assert all(link.expect("=>") == GREETING for link in batch)
        links += batch
    return links


def figures(link):
    """The rows of `stati` as the sysop sees them: name -> (now, min, max)."""
    rows = re.findall(r"^!?(.*?) *\| *(\d+)\| *(\d+)\| *(\d+)\|$", link.command("figures"), re.MULTILINE)
    return {name: tuple(map(int, values)) for name, *values in rows}


def test_a_full_node_serves_everybody_refuses_the_next_and_gets_everything_back(start, channel):
    node = start("port 0 retries 255", files={"FIGURES.MAC": "sys stati $@\n"}, clock_rate=20)
    observer = enter(channel)

    # The second round would run out of stacks or handles if the first had kept any.
    for leave in (lambda link: link.send_line("quit"), lambda link: link.request("disconnecting")):
        links = fill_node(channel, USER_LIMIT - 1)
        for link in links:
            link.send_line(f"echo {link.station.call}")
        assert all(link.expect("=>") == f"\n{link.station.call}\n=>" for link in links)
        assert observer.command("user").count(" con\n") == USER_LIMIT
        assert channel.station("AB9LTE").start_connect(NODE).wait_disconnected() == ""

        with channel.changed:
            for link in links:
                leave(link)
        for link in links:
            link.wait_disconnected()
        node.wait_until(lambda: observer.command("user +").count("\nL ") == 1, "the end of all other links")

    observer.command("figures c")

    def all_is_back():
        rows = figures(observer)
        return (rows["users"][0], rows["L7 connects"][0], rows["L2 connects"][0]) == (1, 1, 1) and (
            rows["free buffers"][2] == POOL_SIZE
        )

    wait_until(all_is_back, "a sample with everything returned", interval=0.5)
    assert "no memory for new user" in node.log


def test_more_connects_than_stacks_do_not_stop_the_node(start, channel):
    start("port 0 retries 255")
    link = enter(channel)
    # These stations never answer, so the sessions that the node turns away keep their stacks for a while.
    for number in range(400):
        channel.send(Frame(f"S{number}X", NODE, "SABM", poll=True))
        channel.expect_frame("UA", dest=f"S{number}X")
    assert link.command("echo alive") == "\nalive\n"
