"""Everything at once: five nodes under users, loss and garbage, while the hub is killed and the clocks wrap.

The hub is killed once, or again and again for KELO_SOAK_SECONDS. KELO_SOAK_SEED chooses other users and other garbage.
"""

import os
import random
import shutil
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest

from harness import PATIENCE, wait_until
from soak_network import HUB, Network
from soak_traffic import ERRANDS, Post, Traffic, Visit, fetch_mail, read_board

SECONDS = int(os.environ.get("KELO_SOAK_SECONDS", 0))
SEED = os.environ.get("KELO_SOAK_SEED", "1")
LOSS = 0.05

# How often each errand has to succeed in each run of the hub.
ERRANDS_A_RUN = 20 if SECONDS else 2

# From a node's start until its clock wraps: long enough for the users to have come.
FIRST_WRAP_SECONDS = 60 if SECONDS else 15
HUB_WRAP_SECONDS = 15 if SECONDS else 6

# A memory file system, which every Linux host has.
MEMORY = "/dev/shm"


@pytest.fixture
def tmp_path(tmp_path_factory):
    """The nodes' folders, in memory for the whole test and so across the hub's restarts.

    Each node makes its state files durable as it writes them, and a disk that other programs keep busy holds a node up
    for a few tenths of a second: seconds of its fast clock, long enough for its neighbours to give up on it. The
    folders are kept on disk once the nodes have ended, as every test's are.
    """
    kept = tmp_path_factory.mktemp("soak")
    with tempfile.TemporaryDirectory(dir=MEMORY, prefix="kelo-soak-") as folder:
        yield Path(folder)
        shutil.copytree(folder, kept, dirs_exist_ok=True)


def for_all(network, action):
    """Runs `action` for all five at the same time, and maps each to its result."""
    with ThreadPoolExecutor(len(network.members)) as pool:
        return dict(zip(network, pool.map(action, network)))


def steady_figures(member):
    """The figures once they are the same twice running, with no buffer in use."""
    samples = [member.figures()]

    def is_steady():
        samples.append(member.figures())
        return samples[-1] == samples[-2] and samples[-1]["buffers"] == 0

    wait_until(is_steady, f"{member.call} to be idle")
    return samples[-1]


def wait_for_idle(member, idle):
    deadline = time.monotonic() + 2 * PATIENCE
    while (figures := member.figures()) != idle:
        assert time.monotonic() < deadline, f"{member.call} holds {figures} instead of {idle}"


def let_traffic_run(network, traffic):
    """Returns when all clocks have wrapped, each node has sent a beacon after that, and all errands are done."""
    def watch(condition, what):
        def holds():
            traffic.check()
            for member in network:
                assert "awake" in member.operator.command("echo awake")
            return condition()

        wait_until(holds, what, timeout=5 * PATIENCE, interval=0.2)

    watch(lambda: all(member.has_wrapped for member in network), "the clocks to wrap")
    marks = {member: len(member.channel.heard) for member in network}
    watch(lambda: all(any(frame.dest == "ID" and frame.info == b"soak" for frame in member.channel.heard[mark:])
                      for member, mark in marks.items()), "the beacons")
    watch(lambda: all(traffic.done[errand] >= ERRANDS_A_RUN for errand in ERRANDS), "the errands")


def soak(network, post):
    end, restarts = time.monotonic() + SECONDS, 0
    hub = network.members[HUB]
    network.set_loss(LOSS)
    with Traffic(network, post, SEED) as traffic:
        let_traffic_run(network, traffic)
        while restarts == 0 or time.monotonic() < end:
            with traffic.outage():
                hub.node.kill()
                network.start(hub, HUB_WRAP_SECONDS)
                network.wait_for_routes()
                network.wait_for_chat()
            restarts += 1
            let_traffic_run(network, traffic)
    network.set_loss(0)
    print(f"{restarts} restarts; errands done: {dict(traffic.total)}")


def check_mail(network, post, member):
    with Visit(network, post, random.Random(SEED)) as visit:
        fetch_mail(visit, member)
        read_board(visit, member)
    assert not post.lost(member), f"{member.call} has lost {post.lost(member)}"
    print(f"{member.call} has kept all {len(post.confirmed[member])} mails")


@pytest.mark.timeout(SECONDS + 15 * PATIENCE)
def test_five_nodes_bear_everything_at_once(start_node, bridge, radio):
    post = Post()
    with Network(start_node, bridge, radio) as network:
        for member in network:
            network.start(member, FIRST_WRAP_SECONDS)
        network.wait_for_routes()
        network.link_chat_hosts()
        network.wait_for_chat()
        idle = for_all(network, steady_figures)
        assert all("HDLC" in figures["processes"] for figures in idle.values())

        soak(network, post)

        for member in network:
            check_mail(network, post, member)
        for_all(network, lambda member: wait_for_idle(member, idle[member]))
        for member in network:
            member.node.quit()
