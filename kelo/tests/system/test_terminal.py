"""The operator's terminal on a pty, with real stations on the air."""

import itertools
import re

import pytest

from channel import UdpChannel
from harness import wait_until
from station import Refused, as_text

EVERY_BYTE = bytes(range(256))
POLL = 255
SUCCESS, TEXT, ERROR, LINK_MESSAGE, HEADER, HEADER_BEFORE_INFO, MONITOR_INFO, INFO, ANNOUNCEMENT = range(9)


class Host:
    """A host program. An answer is (code, data); `announced` collects the channels that the node names unasked."""

    def __init__(self, terminal, mode):
        self.terminal = terminal
        self.announced = []
        terminal.tnc(f"JHOST{mode}")
        terminal.expect(f"JHOST{mode}\r\n")

    def send(self, channel, data):
        return self._request(channel, 0, data)

    def command(self, channel, text):
        return self._request(channel, 1, text.encode())

    def fetch(self, channel):
        """The next thing that the channel has."""
        return wait_until(lambda: (answer := self.command(channel, "G"))[0] != SUCCESS and answer, "an answer to G")

    def _request(self, channel, code, data):
        self.terminal.send(bytes([channel, code, len(data) - 1]) + data)
        while (head := self.terminal.read(2))[1] == ANNOUNCEMENT:
            self.announced.append(head[0])
        assert head[0] == channel
        if head[1] == SUCCESS:
            return SUCCESS, b""
        if head[1] in (MONITOR_INFO, INFO):
            return head[1], self.terminal.read(self.terminal.read(1)[0] + 1)
        return head[1], self.terminal.expect("\0")[:-1]


@pytest.fixture
def air():
    with UdpChannel() as channel:
        yield channel


@pytest.fixture
def node_on_air(start_node, air):
    return lambda **options: start_node(boot=["my call N0NODE", air.attach(port=0)], **options)


def test_the_operator_works_a_station_and_gets_the_terminal_back(node_on_air, air, build):
    node = node_on_air(build=build)
    terminal = node.terminal
    station = air.station("N0DX")
    for command in ("I N0OP", "M UIS", "C 0:N0DX"):
        terminal.tnc(command)
    link = station.accept()
    terminal.expect("* (1) CONNECTED to N0DX")
    terminal.send("hello\r")
    link.expect("hello\n")
    link.send("and you\n")
    terminal.expect("and you\r\n")
    terminal.tnc("L")
    terminal.expect(re.compile(rb"\+\(1\) N0DX.*\r\n +receive 0 +send 0 +unacked \d +retries 0"))
    terminal.tnc("D")
    link.wait_disconnected()
    terminal.expect("* (1) DISCONNECTED fm N0DX")
    terminal.expect(re.compile(rb"fm N0OP to N0DX .*ctl I00\^ pid F0\r\nhello\r\n"))

    node.quit()
    assert terminal.settings() == terminal.original_settings
    terminal = node_on_air(build=build).terminal
    terminal.tnc("M")
    terminal.expect("* UIS  *")


def test_a_station_reaches_the_operator_through_the_node(node_on_air, air):
    terminal = node_on_air().terminal
    terminal.tnc("I N0OP")
    terminal.tnc("I")
    terminal.expect("* N0OP *")
    link = air.station("N0DX").connect("N0OP", via=["N0NODE"])
    terminal.expect("* (1) CONNECTED to N0DX")
    link.send("anybody there?\n")
    terminal.expect("anybody there?\r\n")
    terminal.send("yes\r")
    link.expect("yes\n")
    link.disconnect()
    terminal.expect("* (1) DISCONNECTED fm N0DX")


def test_a_channel_whose_link_has_ended_takes_the_next_caller_while_the_operator_looks_elsewhere(node_on_air, air):
    terminal = node_on_air().terminal
    for command in ("I N0OP", "S2"):
        terminal.tnc(command)
    station = air.station("N0DX")
    station.connect("N0OP", via=["N0NODE"]).disconnect()
    link = station.connect("N0OP", via=["N0NODE"])
    link.send("again\n")
    terminal.tnc("S1")
    terminal.expect("* (1) DISCONNECTED fm N0DX")
    terminal.expect("* (1) CONNECTED to N0DX")
    terminal.expect("again\r\n")


def test_a_channel_whose_link_has_failed_takes_the_next_caller_while_the_operator_looks_elsewhere(node_on_air, air):
    terminal = node_on_air(clock_rate=100).terminal
    for command in ("I N0OP", "S2"):
        terminal.tnc(command)
    silent = air.station("N0DX")
    silent.connect("N0OP", via=["N0NODE"]).vanish()
    air.remove(silent)

    def connected(caller):
        try:
            return caller.connect("N0OP", via=["N0NODE"])
        except Refused:
            return None

    # Refused while the node still tries to reach the silent station; taken once the node has given it up.
    caller = air.station("N0DY")
    link = wait_until(lambda: connected(caller), "a free channel for the next caller", interval=0.2)
    link.send("again\n")
    terminal.tnc("S1")
    terminal.expect("* (1) LINK FAILURE with N0DX")
    terminal.expect("* (1) CONNECTED to N0DY")
    terminal.expect("again\r\n")


def test_callers_who_hang_up_while_no_host_program_reads_hold_no_more_than_the_room_of_the_channels(node_on_air, air):
    host = Host(node_on_air().terminal, 1)
    channels = [1]
    while host.command(channels[-1], "I N0OP") == (SUCCESS, b""):
        channels.append(channels[-1] + 1)
    channels.pop()
    room_of_a_channel = 20
    # What the node holds meanwhile for the links of callers that it is refusing.
    in_passing = 20

    def free_buffers():
        return int(host.command(0, "@B")[1]) // 7

    free_at_first = free_buffers()
    taken = refused = 0
    for caller in range(100):
        station = air.station(f"N{caller // 26}C{chr(65 + caller % 26)}")
        try:
            link = station.connect("N0OP", via=["N0NODE"])
        except Refused:
            refused += 1
            continue
        taken += 1
        for line in range(5):
            link.send(f"line {line}\n")
        link.drain()
        link.disconnect()
    held = free_at_first - free_buffers()
    assert held <= len(channels) * room_of_a_channel + in_passing, f"{taken} taken, {refused} refused, {held} held"
    assert refused > 0

    notices = []
    for channel in channels:
        while (answer := host.command(channel, "G"))[0] != SUCCESS:
            if answer[0] == LINK_MESSAGE:
                notices.append(answer[1].split(" ")[1])
    assert notices == ["CONNECTED", "DISCONNECTED"] * taken, "the host program learns of each connect and its end"
    assert free_at_first - free_buffers() <= in_passing
    air.station("N0DX").connect("N0OP", via=["N0NODE"]).disconnect()


def test_the_operators_own_connection_keeps_all_it_left_on_a_channel_that_callers_have_filled(node_on_air, air):
    host = Host(node_on_air().terminal, 1)
    host.command(1, "I N0OP")

    def call(caller):
        try:
            link = air.station(caller).connect("N0OP", via=["N0NODE"])
        except Refused:
            return False
        link.send("hello\n")
        link.drain()
        link.disconnect()
        return True

    callers = itertools.count()
    while call(f"N1C{chr(65 + next(callers))}"):
        pass
    assert host.command(1, "C 0:N0DX") == (SUCCESS, b"")
    link = air.station("N0DX").accept()
    for line in range(5):
        link.send(f"line {line}\n")
    link.drain()
    link.disconnect()
    assert not call("N1DX"), "the channel is still full"

    received = []
    while not received or "DISCONNECTED fm N0DX" not in received[-1]:
        kind, data = host.fetch(1)
        received.append(as_text(data) if kind == INFO else data)
    own = [data.split(" via ")[0].rstrip() for data in received if "N0DX" in data or data.startswith("line")]
    assert own == ["(1) CONNECTED to N0DX", *(f"line {line}" for line in range(5)), "(1) DISCONNECTED fm N0DX"]


def test_channel_zero_sends_unproto_and_port_options_reach_the_driver(node_on_air, air):
    terminal = node_on_air().terminal
    for command in ("S0", "C 0:CQ v N0DIGI", "#db 0:1", "#db 0:", "#port"):
        terminal.tnc(command)
    terminal.expect("#db 0:\r\n* 1 *")
    terminal.expect("#port\r\n* 0 *")
    terminal.send("cq cq\r")
    air.expect_frame("UI", dest="CQ", source="N0NODE", info=b"cq cq\r")


@pytest.mark.parametrize("mode", [1, 2])
def test_a_host_program_moves_every_byte_value(node_on_air, air, build, mode):
    node = node_on_air(build=build)
    station = air.station("N0DX", paclen=256)
    host = Host(node.terminal, mode)
    assert host.command(3, "C 0:N0DX") == (SUCCESS, b"")
    link = station.accept()
    code, message = host.fetch(3)
    assert code == LINK_MESSAGE and message.startswith("(3) CONNECTED to N0DX")

    assert host.send(3, EVERY_BYTE) == (SUCCESS, b"")
    assert link.read(256) == EVERY_BYTE
    link.send(EVERY_BYTE)
    wait_until(lambda: host.command(POLL, "G") == (TEXT, "\4"), "the poll to list channel 3")
    assert host.fetch(3) == (INFO, EVERY_BYTE)

    host.command(0, "M U")
    station.send_ui("CQ", EVERY_BYTE)
    assert host.fetch(0) == (HEADER_BEFORE_INFO, "fm N0DX to CQ ctl UI^ pid F0")
    assert host.fetch(0) == (MONITOR_INFO, EVERY_BYTE)
    assert host.command(0, "QUIT") == (SUCCESS, b"")
    assert set(host.announced) == ({0, 3} if mode == 2 else set())
    assert node.wait_for_exit() == 0


def test_the_switch_to_kiss_ends_the_node_without_saving(start_node):
    node = start_node()
    node.terminal.tnc("@K")
    assert node.wait_for_exit() == 0
    assert not (node.folder / "NETROM.CFG").exists()
    assert node.terminal.settings() == node.terminal.original_settings


def test_a_read_only_folder_is_told_to_the_operator_of_each_setting(start_node):
    read_only = 'mount --bind . . && mount -o remount,bind,ro . && cd "$PWD" && exec "$@"'
    node = start_node(files={"DIGIPEAT.LST": b"+ N0D"}, wrapper=["unshare", "--mount", "sh", "-c", read_only, "sh"])
    node.terminal.tnc("A0")
    node.terminal.expect("* NET002.CFG not saved: Read-only file system *")
    node.terminal.tnc("R -")
    node.terminal.expect("* DIGIPEAT.LST not saved: Read-only file system *")
