"""What a channel message costs the released node as the channel fills. Every user must get every one, in order."""

import contextlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))

from channel import UdpChannel
from harness import report
from harness.processes import Processes
from node import Node
from session_bench import enter

FEW, MANY = 50, 200
BURSTS = 40
BURST_LENGTH = 5


def fill_channel(channel, users, count):
    while len(users) < count:
        user = enter(channel, len(users))
        user.send_line("convers 5")
        user.expect("channel 5.")
        users.append(user)
    users[0].send_line("all here")
    for user in users[1:]:
        user.expect("all here\n")


def microseconds_per_delivery(node, users):
    speaker, *readers = users
    used = node.processor_ms
    for burst in range(BURSTS):
        lines = [f"message {number} of burst {burst}\n" for number in range(BURST_LENGTH)]
        speaker.send("".join(lines))
        expected = "".join(f"<s0x>: {line}" for line in lines)
        for reader in readers:
            assert reader.expect(lines[-1]) == expected
    return (node.processor_ms - used) * 1000 / (BURSTS * BURST_LENGTH * len(readers))


def main():
    folder = Path.cwd()
    with Processes(folder) as processes, UdpChannel() as channel:
        scripts = {"boot": ["my call N0NODE", channel.attach(port=0)], "autoexec": ["start conversd N0NODE"]}
        with contextlib.closing(Node(processes, folder / "convers", build="released", **scripts)) as node:
            node.wait_until_up()
            users, cost = [], {}
            for count in (FEW, MANY):
                fill_channel(channel, users, count)
                cost[count] = microseconds_per_delivery(node, users)
            report(f"kelo: convers message per reader, {MANY} users / {FEW}", cost[MANY], cost[FEW], "us", 1.25)


if __name__ == "__main__":
    main()
