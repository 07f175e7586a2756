"""How the cost of appending to a list and of sorting it grows with its length."""

from pathlib import Path

from harness import built
from harness.wine import Desktop

with Desktop(Path.cwd()) as desktop:
    desktop.install(built("windows", "wrapzo/wrapzo.dll"))
    timer = desktop.run(desktop.install(built("windows", "wrapzo/list_timer.exe")))
    print(timer.stdout, end="")
    raise SystemExit(timer.returncode)
