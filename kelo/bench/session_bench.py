"""What users and the host feel of the released node: answer time over AXUDP on loopback, idle load, and memory."""

import contextlib
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))

from channel import UdpChannel
from harness import report
from harness.processes import Processes
from node import Node

USERS = 250
COMMANDS = 500
IDLE_SECONDS = 10


def resident_mb(node):
    status = Path(f"/proc/{node.process.pid}/status").read_text()
    return int(status.partition("VmRSS:")[2].split()[0]) / 1024


def measure_idle_load(node, what):
    used, start = node.processor_ms, time.monotonic()
    time.sleep(IDLE_SECONDS)
    report(f"kelo: processor time {what} / time passed", node.processor_ms - used,
           (time.monotonic() - start) * 1000, "ms", 0.03)


def measure_answer_time(link, what):
    times = []
    for _ in range(COMMANDS):
        start = time.perf_counter()
        link.command("echo hello")
        times.append((time.perf_counter() - start) * 1000)
    report(f"kelo: median answer time {what} / target", statistics.median(times), 5, "ms", 1)


def enter(channel, number):
    link = channel.station(f"S{number}X").connect("N0NODE")
    link.expect("=>")
    return link


def main():
    folder = Path.cwd()
    with Processes(folder) as processes, UdpChannel() as channel:
        boot = ["my call N0NODE", channel.attach(port=0)]
        with contextlib.closing(Node(processes, folder / "sessions", build="released", boot=boot)) as node:
            node.wait_until_up()
            measure_idle_load(node, "when idle")
            report("kelo: resident when idle / target", resident_mb(node), 5, "MB", 1)

            first = enter(channel, 0)
            measure_answer_time(first, "with one user")
            for number in range(1, USERS):
                enter(channel, number).command("help;stati;port")
            measure_answer_time(first, f"with {USERS} users")
            report(f"kelo: resident with {USERS} users / target", resident_mb(node), 16, "MB", 1)


if __name__ == "__main__":
    main()
