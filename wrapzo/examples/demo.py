"""`make run-wrapzo`: makes the example package in the current folder, which is a fresh drive C, and starts it."""

import shutil
import subprocess
import sys
from pathlib import Path

EXAMPLES = Path(__file__).resolve().parent
BUILT = EXAMPLES.parents[1] / "build/windows/wrapzo"

for folder in ("control", "files"):
    shutil.copytree(EXAMPLES / folder, folder)
for program in ("wrapzo.exe", "wrapzo.dll", "make_package.exe"):
    shutil.copy(BUILT / program, ".")
shutil.copy(BUILT / "example_setup.exe", "files/setup.exe")

subprocess.run(["wine", "make_package.exe", "wrapzo.exe", "control", "files", "example.exe"], check=True)
sys.exit(subprocess.run(["wine", "example.exe"]).returncode)
