"""Beacons, scheduled commands, the call check and gateway scripts on the running node."""

import os
import re
import signal
from pathlib import Path

import pytest

from box import NODE, PASSWORD, enter_as_sysop
from harness import wait_until

USAGE = "<interval [s]> <portnr> <tocall> { <viacall> } text [<beacontext>]"


def test_beacons_are_managed_and_go_out(start, channel):
    start(f"passwd {PASSWORD}", autoexec=["start beacond"], files={"LONG": "ab\n" * 100}, clock_rate=20)
    link = enter_as_sysop(channel)
    for faulty in ("10 0 ID", "10 24 ID text x", "10 0 ID 1 2 3 4 5 6 7 8 9 text x", "x 0 ID text"):
        assert USAGE in link.command(f"beacon add {faulty}")
    assert "Usage: fbeacon" in link.command("fbeacon LONG 128 ID")

    link.command("beacon add 99999 0 NEVER text;beacon add 0xA 0 ID WIDE1-1 TEXT on  the hill")
    for _ in range(2):
        channel.expect_frame("UI", source=NODE, dest="ID", via=("WIDE1-1",), info=b"on  the hill")
    assert re.search(r"Beacon  1: port 0 to ID via WIDE1-1 repeated every 10s\.\n.*\n +on  the hill\nBeacon  2",
                     link.command("beacon list"))
    assert link.command("beacon delete 1;beacon delete 2;beacon delete 1x") == \
        "\nBeacon 2 not found\ndelete <beacon number>"

    link.command("fbeacon LONG 0 FILE;fbeacon NONE 0 FILE")
    channel.expect_frame("UI", dest="FILE", info=(b"ab\r" * 100)[:256])
    channel.expect_frame("UI", dest="FILE", info=b"File 'NONE' not found")
    assert not any(frame.dest == "NEVER" for frame in channel.heard)


def test_crontab_lines_run_at_their_minute(start):
    crontab = "1 12 * * * log lunch\n2 12 * * 1 log monday\n2 12 * * 0 log sunday\n"
    sunday_noon = 1_000_036_800
    node = start(autoexec=["start crond"], files={"crontab": crontab}, clock_rate=30, clock_time=sunday_noon - 60)
    node.wait_for_log("sunday")
    assert re.search(r"12:01:\d\d.*lunch", node.log) and "monday" not in node.log


def test_the_call_check_turns_stations_away(start, channel):
    start(autoexec=["start callchkd 1"], files={"callchk.net": "0:X*\n", "SUSPEND.TXT": "Sorry, %C.\n"})
    assert channel.station("X1BAD").connect(NODE).wait_disconnected() == \
        "Sorry, X1BAD.\nProblem reference [10000]. PSE tell this number to Your Sysop\n"
    channel.station("AB1CD").connect(NODE).expect("=>")
    assert "[10001]" in channel.station("AB1CD-1").connect(NODE).wait_disconnected()


def test_a_gateway_script_relays_between_two_stations(start, channel):
    script = """A:onstart c A: 0:N0AAA
A:onconnect c B: 0:N0BBB
B:onconnect q A: linked
A:oninfo t B:
B:oninfo t A:
A:ondisconnect d B:
"""
    stations = channel.station("N0AAA"), channel.station("N0BBB")
    start(autoexec=["start trelvo"], files={"trelvo.net": script})
    first, second = (station.accept() for station in stations)
    first.expect("linked\n")
    first.send(b"\x00ping")
    assert second.read(5) == b"\x00ping"
    second.send_line("pong")
    first.expect("pong\n")
    first.disconnect()
    second.wait_disconnected()


def test_a_gateway_script_gives_no_sysop_rights(start):
    script = f'A:onstart c A: {NODE}\nA:onconnect q A: sysop\n'
    node = start(autoexec=["start trelvo"], files={"trelvo.net": script})
    node.wait_for_log("Sysop rejected")


def descendants(pid):
    """The processes below `pid`, each as (pid, name, start time), so that a later one with a reused pid is not taken."""
    found = []
    for task in Path(f"/proc/{pid}/task").glob("*"):
        for child in (task / "children").read_text().split():
            if (status := process_status(int(child))) is not None:
                found += [status, *descendants(int(child))]
    return found


def process_status(pid):
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        name = Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return None
    return None if fields[0] == "Z" else (pid, name, fields[19])


@pytest.mark.parametrize("ending", ["QUIT", "prgexit"])
def test_a_node_that_ends_takes_its_shell_programs_with_it(start, channel, ending):
    node = start(f"passwd {PASSWORD}")
    enter_as_sysop(channel).send_line("shell sleep 3411")
    programs = wait_until(lambda: (below := descendants(node.process.pid)) and "sleep" in {p[1] for p in below} and below,
                          "the shell program")
    if ending == "QUIT":
        node.quit()
    else:
        enter_as_sysop(channel, "N0OP-1").send_line("prgexit")
        assert node.wait_for_exit() == 0

    left = [program for program in programs if process_status(program[0]) == program]
    for pid, _, _ in left:
        os.kill(pid, signal.SIGKILL)
    assert not left


@pytest.mark.parametrize("ending", [signal.SIGTERM, signal.SIGHUP])
def test_a_node_ended_by_a_signal_takes_its_shell_programs_with_it(start, channel, ending):
    """SIGHUP is what the node gets when the terminal that it was started from goes. It starts with the signal at its
    default, as from a terminal: a node started under nohup rightly goes on ignoring it."""
    node = start(f"passwd {PASSWORD}", wrapper=("env", f"--default-signal={ending.name}"))
    enter_as_sysop(channel).send_line("shell sleep 3412")
    programs = wait_until(lambda: (below := descendants(node.process.pid)) and "sleep" in {p[1] for p in below} and below,
                          "the shell program")
    node.killed = True
    node.process.send_signal(ending)
    assert node.wait_for_exit() == -ending, node.errors

    def left():
        return [program for program in programs if process_status(program[0]) == program]

    try:
        wait_until(lambda: not left(), "the end of the shell programs")
    finally:
        for pid, _, _ in left():
            os.kill(pid, signal.SIGKILL)
