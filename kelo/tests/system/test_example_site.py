"""The site that `make run` starts."""

import string

import pytest

from harness import ROOT

SITE = {path.name: path.read_bytes() for path in (ROOT / "kelo/site").iterdir()}

pytestmark = pytest.mark.usefixtures("network")


def test_the_operator_reaches_the_prompt_through_the_echo_port(start_node):
    node = start_node(files=SITE, wait=False)
    assert node.wait_until_up().endswith("Node: HILL  :N0NODE\r")
    node.terminal.tnc("C 0:N0NODE")
    node.terminal.expect("=>")
    node.terminal.send("port\r")
    node.terminal.expect(" 0 Echo")
    node.terminal.expect(" 1 Loopback")
    node.quit()


def test_every_command_that_help_names_has_its_topic_under_its_abbreviation(start_node):
    terminal = start_node(files=SITE).terminal
    terminal.tnc("C N0NODE")
    terminal.expect("=>")
    node_line, mailbox_line = SITE["HELP.TXT"].decode().splitlines()[:2]
    for entry, line, extension in ("", node_line, "HLT"), ("bbs\r", mailbox_line, "HLP"):
        terminal.send(entry)
        for command in line.split()[1:]:
            terminal.send(f"help {command.rstrip(string.ascii_lowercase)}\r")
            terminal.expect(SITE[f"{command.upper()}.{extension}"].splitlines()[0])
