"""Lets the tests import the packer."""

import sys
from pathlib import Path

sys.path.append(str(Path(__file__).resolve().parents[2] / "packer"))
