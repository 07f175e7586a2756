"""What the system tests of all four programs share. The pytest fixtures are in harness.fixtures."""

import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"
DEPENDENCIES = ROOT / ".deps"

# Long enough for a machine that is busy with other things. Only a failing test waits this long.
PATIENCE = 60


def built(preset, name):
    """The path of a built file, such as built("windows", "vorezov/vorezov.exe")."""
    path = BUILD / preset / name
    assert path.exists(), f"{path} has not been built"
    return path


def wait_until(condition, what="the condition", timeout=PATIENCE, interval=0.02):
    """Calls `condition` until it answers something true, and returns that."""
    deadline = time.monotonic() + timeout
    while not (result := condition()):
        assert time.monotonic() < deadline, f"waited {timeout} s in vain for {what}"
        time.sleep(interval)
    return result


def report(what, measured, reference, unit, limit):
    """Prints one row of a benchmark, in the layout of tools/runners/benchmark.h."""
    ratio = measured / reference
    print(f"{what:58} {measured:10.2f} / {reference:10.2f} {unit:3} = {ratio:6.2f}  (limit {limit:.2f})",
          "ok" if ratio <= limit else "MISSED")
