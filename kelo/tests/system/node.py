"""Runs the built node in a folder of its own, with the test at its terminal.

    def test_something(start_node):
        node = start_node(boot=["my call N0NODE", channel.attach(port=0)])
        node.terminal.tnc("I N0OP")
        node.wait_for_log("Sysop accepted")
"""

import os
import re
import signal
import termios
import threading
from pathlib import Path

from harness import PATIENCE, built, wait_until

ESCAPE = b"\x1b"
BANNER_END = re.compile(rb"Node: .{6}:\S+\r")

# Tests use kelo_fast, whose clock is its own, so that no command of a test can set the machine's. kelo_echo is
# the same with the command `tcpecho`.
BUILDS = {
    "sanitised": lambda: [built("asan", "kelo/kelo_fast")],
    "optimised": lambda: [built("host", "kelo/kelo_fast")],
    "mips": lambda: ["qemu-mipsel", built("mipsel", "kelo/kelo_fast")],
    "echo": lambda: [built("asan", "kelo/kelo_echo")],
    "echo-optimised": lambda: [built("host", "kelo/kelo_echo")],
    "echo-mips": lambda: ["qemu-mipsel", built("mipsel", "kelo/kelo_echo")],
    "released": lambda: [built("host", "kelo/kelo")],
    "released-mips": lambda: ["qemu-mipsel", built("mipsel", "kelo/kelo")],
}
# The build of a test that names none: KELO_BUILD=mips runs the system tests on the MIPS build under qemu.
DEFAULT_BUILD = os.environ.get("KELO_BUILD", "sanitised")


def as_bytes(data):
    return data.encode("latin-1") if isinstance(data, str) else bytes(data)


class Terminal:
    """The operator's end of a pseudo-terminal. A thread takes what the node writes, so the node is never held up."""

    def __init__(self):
        self.master, self.line = os.openpty()
        self.device = os.ttyname(self.line)
        self.original_settings = self.settings()
        self.received = b""
        self.position = 0
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._receive, daemon=True)
        self._reader.start()

    def settings(self):
        """The line's settings as termios gives them."""
        return termios.tcgetattr(self.line)

    def send(self, data):
        """Types text or bytes."""
        data = as_bytes(data)
        while data:
            data = data[os.write(self.master, data):]

    def tnc(self, command):
        """Types a TNC command."""
        self.send(ESCAPE + as_bytes(command) + b"\r")

    def expect(self, wanted, timeout=PATIENCE):
        """Waits for a text, or a compiled pattern over bytes. Takes and returns, as text, all output up to its end."""
        pattern = wanted if isinstance(wanted, re.Pattern) else re.compile(re.escape(as_bytes(wanted)))
        match = self._await(lambda: pattern.search(self.received, self.position), wanted, timeout)
        return self._take(match.end()).decode("latin-1")

    def read(self, count, timeout=PATIENCE):
        """Waits for exactly `count` bytes and takes them."""
        self._await(lambda: len(self.received) >= self.position + count, f"{count} bytes", timeout)
        return self._take(self.position + count)

    def drain(self):
        """Takes and returns, as text, whatever has come so far."""
        return self._take(len(self.received)).decode("latin-1")

    def close(self):
        """Call it after the node has ended."""
        os.close(self.line)
        self._reader.join(PATIENCE)
        os.close(self.master)

    def _await(self, condition, what, timeout):
        with self._changed:
            result = self._changed.wait_for(condition, timeout)
        assert result, f"waited in vain for {what!r}; the terminal shows {self.received[self.position:][-2000:]!r}"
        return result

    def _take(self, end):
        taken, self.position = self.received[self.position:end], end
        return taken

    def _receive(self):
        try:
            while data := os.read(self.master, 65536):
                with self._changed:
                    self.received += data
                    self._changed.notify_all()
        except OSError:
            pass  # nobody has the line open any more


class Node:
    """One run of the node.

    `boot` and `autoexec` are the lines of AUTOBOOT.NET and AUTOEXEC.NET, `files` maps further names to their content.
    Its clock runs `clock_rate` times as fast as the machine's, from the millisecond value `clock_start` and the time of
    day `clock_time`. `device_option`, "-c" or "-C", names the terminal on the command line. `wrapper` is a command to
    put before the node's.
    """

    def __init__(self, processes, folder, build=None, boot=None, autoexec=None, files=None, arguments=(),
                 clock_rate=1, clock_start=0, clock_time=None, environment=None, device_option=None, wrapper=()):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        for name, lines in (("AUTOBOOT.NET", boot), ("AUTOEXEC.NET", autoexec)):
            if lines is not None:
                self.write(name, "".join(f"{line}\n" for line in lines))
        for name, content in (files or {}).items():
            self.write(name, content)

        variables = {"TZ": "UTC0", "KELO_CLOCK_RATE": str(clock_rate), "KELO_CLOCK_START": str(clock_start)}
        if clock_time is not None:
            variables["KELO_CLOCK_TIME"] = str(clock_time)

        self.killed = False
        self._processes = processes
        self.terminal = Terminal()
        options = [device_option, self.terminal.device] if device_option else []
        streams = {} if device_option else {"stdin": self.terminal.line, "stdout": self.terminal.line}
        self.process = processes.start(*wrapper, *BUILDS[build or DEFAULT_BUILD](), *options, *arguments, cwd=self.folder,
                                       env=os.environ | variables | (environment or {}), **streams)

    def write(self, name, content):
        """Puts a file of text or bytes into the node's folder."""
        (self.folder / name).write_bytes(as_bytes(content))

    def read(self, name):
        """The bytes of a file in the node's folder."""
        return (self.folder / name).read_bytes()

    @property
    def log(self):
        """KELO.LOG so far."""
        return self.read("KELO.LOG").decode("latin-1") if (self.folder / "KELO.LOG").exists() else ""

    @property
    def errors(self):
        """What the program has written to standard error, such as a sanitizer's report."""
        return self.process.log.read_text(errors="replace")

    @property
    def processor_ms(self):
        """The processor time that the node has used."""
        return int(Path(f"/proc/{self.process.pid}/schedstat").read_text().split()[0]) / 1e6

    def wait_until(self, condition, what):
        """Like harness.wait_until, but gives up when the node ends."""
        def holds():
            status = self.process.poll()
            result = condition()
            assert result or status is None, f"the node ended with status {status} before {what}\n{self.errors}"
            return result

        return wait_until(holds, what)

    def wait_for_log(self, text):
        """Waits until KELO.LOG holds `text`."""
        self.wait_until(lambda: text in self.log, f"{text!r} in KELO.LOG")

    def wait_until_up(self):
        """Waits for the banner, which follows both start scripts, and returns it."""
        self.wait_until(lambda: BANNER_END.search(self.terminal.received), "the banner")
        return self.terminal.expect(BANNER_END)

    def skip_time(self):
        """Puts the node's clock two minutes ahead. Whatever timer falls due expires once."""
        self.process.send_signal(signal.SIGUSR1)

    def wait_for_exit(self):
        """Waits for the end of the program and returns its status."""
        return self.process.wait(PATIENCE)

    def quit(self):
        """Ends the node as its operator would."""
        self.terminal.tnc("QUIT")
        assert self.wait_for_exit() == 0, self.errors

    def kill(self):
        """Ends the node without warning."""
        self.killed = True
        self.process.kill()
        self.wait_for_exit()

    def close(self):
        """Stops the node if it still runs. Fails if it has crashed or a sanitizer has found something."""
        status = None if self.killed else self.process.poll()
        self._processes.stop(self.process)
        self.terminal.close()
        is_clean = (status is None or status >= 0) and not re.search("Sanitizer|runtime error", self.errors)
        assert is_clean, f"the node ended with status {status}\n{self.errors}"
