"""Gives node commands from the terminal: Operator(node, "N0NODE").command("links")."""

import re


class Operator:
    """The operator at the prompt of his own node."""

    def __init__(self, node, call):
        self.node, self.terminal = node, node.terminal
        self.terminal.tnc(f"C {call}")
        self.greeting = self.terminal.expect("=>")

    def command(self, line, until="=>"):
        self.terminal.drain()
        self.terminal.send(line + "\r")
        self.terminal.expect(line)
        return self.terminal.expect(until)

    def wait_for(self, line, pattern):
        """Repeats a command until its answer matches."""
        self.node.wait_until(lambda: re.search(pattern, self.command(line)), f"{pattern!r} from {line!r}")
