"""What the tests do in convers."""

import re


def enter(channel, call, node, command="convers 5"):
    """Connects a new station and takes it into a channel."""
    link = channel.station(call).connect(node)
    link.expect("=>")
    join(link, command)
    return link


def join(link, command):
    """Takes a user from the node's prompt into a channel."""
    link.send_line(command)
    link.expect(re.compile(r"channel \d+\..*\n"))


def listing(link, command):
    """The answer to a command that ends with a line of stars, without the news that came before it."""
    link.send_line("/uptime")
    link.expect("seconds.\n")
    link.send_line(command)
    return link.expect(re.compile(r"(?m)^\*\*\*\n"))
