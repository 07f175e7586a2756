"""The site that `make run` starts."""

import pytest

from harness import ROOT


@pytest.mark.usefixtures("network")
def test_the_operator_reaches_the_prompt_through_the_echo_port(start_node):
    node = start_node(files={path.name: path.read_bytes() for path in (ROOT / "kelo/site").iterdir()}, wait=False)
    assert node.wait_until_up().endswith("Node: HILL  :N0NODE\r")
    node.terminal.tnc("C 0:N0NODE")
    node.terminal.expect("=>")
    node.terminal.send("port\r")
    node.terminal.expect(" 0 Echo")
    node.terminal.expect(" 1 Loopback")
    node.quit()
