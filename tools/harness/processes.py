"""Background programs that cannot outlive the test that started them."""

import contextlib
import os
import signal
import subprocess
from pathlib import Path

GRACE_SECONDS = 5


class Processes(contextlib.AbstractContextManager):
    """Starts programs, each in a process group of its own, and ends them all on leaving."""

    def __init__(self, folder):
        self.folder = folder
        self.started = []

    def start(self, *command, **options):
        """Like subprocess.Popen. Output that is not sent elsewhere goes to the file in the result's `log`."""
        log = self.folder / f"{Path(command[0]).name}-{len(self.started)}.log"
        with open(log, "wb") as output:
            options = {"stdin": subprocess.DEVNULL, "stdout": output, "stderr": output} | options
            process = subprocess.Popen([str(word) for word in command], start_new_session=True, **options)
        process.log = log
        self.started.append(process)
        return process

    def stop(self, process):
        """Ends a process and whatever it has started."""
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            with contextlib.suppress(ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(process.pid, signal_number)
                process.wait(GRACE_SECONDS)

    def __exit__(self, *_):
        for process in reversed(self.started):
            self.stop(process)
