"""The fixtures of the node's system tests."""

import contextlib

import pytest

from channel import UdpChannel
from clients import Site
from node import Node
from tun import TunBridge


@pytest.fixture(autouse=True)
def private_network(network):
    """Each test has a network of its own, so that the ports that it hands its nodes collide with nobody's."""


@pytest.fixture
def start_node(processes, tmp_path):
    """start_node(name="node", wait=True, **options of Node) runs a node in the folder `name` and waits for its banner.

    A second start under the same name finds the files of the first. A crash fails the test when it is over.
    """
    with contextlib.ExitStack() as nodes:
        def start(name="node", wait=True, **options):
            node = nodes.enter_context(contextlib.closing(Node(processes, tmp_path / name, **options)))
            if wait:
                node.wait_until_up()
            return node

        yield start


@pytest.fixture
def channel():
    """A radio channel over AXUDP."""
    with UdpChannel() as udp:
        yield udp


@pytest.fixture
def radio():
    """radio(Wire) or radio(UdpChannel) makes one that lasts as long as the test."""
    with contextlib.ExitStack() as media:
        yield lambda kind: media.enter_context(kind())


@pytest.fixture
def start(start_node, channel):
    """start(*boot_lines, **options) runs N0NODE with port 0 on the channel."""
    return lambda *lines, **options: start_node(boot=["my call N0NODE", channel.attach(port=0), *lines], **options)


@pytest.fixture(params=["sanitised", "mips"])
def build(request):
    """Runs a test on the host and on MIPS: start_node(build=build)."""
    return request.param


@pytest.fixture
def bridge(network):
    """A TunBridge in a private network namespace: node = bridge.start_node(start_node, servers=["telnetd"])."""
    with TunBridge() as tun:
        yield tun


@pytest.fixture
def site(start_node, bridge):
    """A node with network servers: site.start("httpd"), site.connect("httpd"), site.log_in()."""
    return Site(start_node, bridge)
