"""The installer's fixtures. Also lets the tests import the packer."""

import shutil
import sys
from pathlib import Path

import pytest

from harness.wine import Desktop

sys.path.append(str(Path(__file__).resolve().parents[2] / "packer"))
from installer import Installer


@pytest.fixture(scope="session")
def shared_installer(tmp_path_factory):
    with Desktop(tmp_path_factory.mktemp("desktop")) as desktop:
        yield Installer(desktop)


@pytest.fixture
def installer(shared_installer):
    """On a Windows without the install folder, but perhaps with the keys and shortcuts of an earlier test."""
    shared_installer.pretend("win7")
    yield shared_installer
    if shared_installer.process:
        shared_installer.desktop.stop(shared_installer.process)
    shutil.rmtree(shared_installer.folder, ignore_errors=True)
