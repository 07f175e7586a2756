"""How listing and reading grow with a board, and how long another user waits meanwhile."""

import contextlib
import re
import struct
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))

from box import NODE, ask, enter_box
from channel import UdpChannel
from harness import report
from harness.processes import Processes
from node import Node

SMALL, LARGE = 1000, 10_000
COMMANDS = ("list big", "read big", "check *")


def board_files(count):
    numbers = range(0x20000000, 0x20000000 - count, -1)
    mail = struct.pack("8s30s10s", b"N0AAA", b"A title", b"BIG") + b"Some text.\r"
    return {f"{number:08X}.BOX": mail for number in numbers} | {"BIG.BRB": struct.pack(f"<{count}I", *numbers)}


def run_to_prompt(link, command):
    """Reads in pieces, so that the station's own searching does not grow with the answer."""
    link.send_line(command)
    while not link.expect(re.compile(rf"(?s).{{1,4000}}\n(?=.)|de {NODE}>")).endswith(">"):
        pass


def measure(processes, count):
    """The node's processor time in ms for each command, and the most that it spent while another user waited."""
    with UdpChannel() as channel:
        boot = [f"my call {NODE}", channel.attach(port=0)]
        node = Node(processes, Path.cwd() / f"box{count}", build="released", boot=boot, files=board_files(count))
        with contextlib.closing(node):
            node.wait_until_up()
            reader, other = (enter_box(channel, call)[0] for call in ("N0BBB", "N0CCC"))
            times = {}
            for command in COMMANDS:
                before = node.processor_ms
                run_to_prompt(reader, command)
                times[command] = node.processor_ms - before

            busy = threading.Thread(target=lambda: [run_to_prompt(reader, command) for command in COMMANDS])
            busy.start()
            longest = 0
            while busy.is_alive():
                before = node.processor_ms
                ask(other, "name")
                longest = max(longest, node.processor_ms - before)
            return times, longest


def main():
    with Processes(Path.cwd()) as processes:
        (small, _), (large, longest_wait) = measure(processes, SMALL), measure(processes, LARGE)
    for command in COMMANDS:
        report(f"kelo: `{command}` per mail, {LARGE} mails / {SMALL}", large[command] / LARGE * 1000,
               small[command] / SMALL * 1000, "us", 1.5)
    report("kelo: most work while another user waits / target", longest_wait, 100, "ms", 1)


if __name__ == "__main__":
    main()
