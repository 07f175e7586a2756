"""For `make run-vemsetup`: runs the installer, and keeps its Windows until the program that it starts is closed."""

import subprocess
import sys
from pathlib import Path

program = Path(__file__).resolve().parents[2] / "build/windows/vemsetup/vemsetup.exe"
print("Installing the demonstration product; nothing of it will be kept.", flush=True)

# The installed program inherits the pipe, which therefore ends only when both programs have.
result = subprocess.run(["wine", program], stderr=subprocess.PIPE)
if result.returncode:
    sys.stderr.buffer.write(result.stderr)
    sys.exit(1)
