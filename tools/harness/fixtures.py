"""The pytest fixtures that every system test may ask for."""

import pytest

from harness.network import private_network
from harness.processes import Processes
from harness.sound import SoundServer
from harness.wine import Desktop


@pytest.fixture
def processes(tmp_path):
    with Processes(tmp_path) as running:
        yield running


@pytest.fixture
def network():
    with private_network():
        yield


@pytest.fixture
def sound(tmp_path_factory):
    with SoundServer(tmp_path_factory.mktemp("sound")) as server:
        yield server


@pytest.fixture
def desktop(tmp_path_factory):
    with Desktop(tmp_path_factory.mktemp("desktop")) as windows:
        yield windows


@pytest.fixture(scope="module")
def module_desktop(tmp_path_factory):
    """One desktop for all the tests of a file, for those that leave nothing behind in it."""
    with Desktop(tmp_path_factory.mktemp("desktop")) as windows:
        yield windows
