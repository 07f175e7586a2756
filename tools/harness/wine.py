"""A throw-away Windows: a fresh Wine prefix on an X display of its own."""

import contextlib
import fcntl
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from harness import DEPENDENCIES, PATIENCE, ROOT, wait_until
from harness.processes import Processes

TEMPLATE = DEPENDENCIES / "wine-prefix"
SCREEN = "1280x1024x24"


def _environment(prefix):
    inherited = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
    return inherited | {"WINEPREFIX": str(prefix), "WINEARCH": "win32", "WINEDEBUG": "-all", "LC_ALL": "C.UTF-8",
                        "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=",
                        "PATH": f"{ROOT / 'tools/wine'}:{os.environ['PATH']}"}


def _run_quietly(environment, *command):
    # Wine's services inherit the output and keep it open, so it must not be a pipe.
    result = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    # Wine's server kills a program that has exited but takes over a second to go, as it may on a busy machine.
    if result.returncode != -signal.SIGKILL:
        result.check_returncode()


def _template():
    """The prefix that all others are copies of; making one takes far longer than copying it."""
    with open(DEPENDENCIES / "wine-prefix.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not TEMPLATE.exists():
            unfinished = Path(tempfile.mkdtemp(dir=DEPENDENCIES))
            environment = _environment(unfinished)
            _run_quietly(environment, "wine", "wineboot", "--init")
            # A program that crashes must end, not wait in the debugger's dialog.
            _run_quietly(environment, "wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                         "/t", "REG_DWORD", "/d", "0")
            _run_quietly(environment, "wineserver", "--wait")
            unfinished.rename(TEMPLATE)
    return TEMPLATE


def _link_or_copy(source, destination):
    """Wine's own libraries are nearly all of a prefix and never change, so copies share them."""
    if not source.endswith(".dll"):
        return shutil.copy2(source, destination)
    try:
        return os.link(source, destination)
    except OSError:
        return shutil.copy2(source, destination)


def _kill_users_of(prefix):
    """Wine's processes detach themselves, so they are found by their environment. Answers how many there were."""
    count = 0
    for process in Path("/proc").glob("[0-9]*"):
        with contextlib.suppress(OSError):
            if f"WINEPREFIX={prefix}".encode() in (process / "environ").read_bytes().split(b"\0"):
                os.kill(int(process.name), signal.SIGKILL)
                count += 1
    return count


class Desktop(Processes):
    """Runs Windows programs and works their windows. Without `display`, it starts an invisible one."""

    def __init__(self, folder, display=None):
        super().__init__(folder)
        self.prefix = folder / "prefix"
        self.drive_c = self.prefix / "drive_c"
        shutil.copytree(_template(), self.prefix, symlinks=True, copy_function=_link_or_copy)
        if not display:
            # Without a window manager, each managed window would stall for two seconds as it closes.
            with open(self.prefix / "user.reg", "a") as registry:
                registry.write('\n[Software\\\\Wine\\\\X11 Driver]\n"Managed"="N"\n')
        self.environment = _environment(self.prefix) | {"DISPLAY": display or self._start_display()}

    def __enter__(self):
        with contextlib.ExitStack() as on_failure:
            on_failure.push(self)
            _run_quietly(self.environment, "wineserver", "--persistent")
            _run_quietly(self.environment, "wine", "cmd", "/c", "exit")
            on_failure.pop_all()
        return self

    def __exit__(self, *exception):
        super().__exit__(*exception)
        wait_until(lambda: not _kill_users_of(self.prefix), "Wine to end")
        shutil.rmtree(self.prefix, ignore_errors=True)

    def _start_display(self):
        reader, writer = os.pipe()
        self.start("Xvfb", "-displayfd", writer, "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset",
                   pass_fds=[writer])
        os.close(writer)
        with open(reader) as announcement:
            return f":{int(announcement.readline())}"

    def windows_path(self, path):
        """How a Windows program names a file of this machine."""
        inside = Path(path).is_relative_to(self.drive_c)
        return ("C:/" + str(Path(path).relative_to(self.drive_c)) if inside else f"Z:{path}").replace("/", "\\")

    def install(self, path, folder="."):
        """Copies a file to a folder of drive C, and returns the copy."""
        (self.drive_c / folder).mkdir(parents=True, exist_ok=True)
        return Path(shutil.copy(path, self.drive_c / folder))

    def launch(self, program, *arguments, variables=None, **options):
        """Starts a Windows program; its output goes to the file in the result's `log`."""
        options.setdefault("cwd", self.drive_c)
        return self.start("wine", program, *arguments, env=self.environment | (variables or {}), **options)

    def run(self, program, *arguments, **options):
        """Runs a Windows program to its end; the result has `returncode` and, as text, `stdout`."""
        process = self.launch(program, *arguments, **options)
        return subprocess.CompletedProcess(process.args, process.wait(2 * PATIENCE),
                                           process.log.read_text(errors="replace"))

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], env=self.environment, capture_output=True,
                              text=True, errors="replace").stdout

    def find_windows(self, title):
        """The visible windows whose title matches the regular expression `title`."""
        return self.xdotool("search", "--onlyvisible", "--name", title).split()

    def window(self, title):
        """Waits for a visible window whose title matches, and returns it."""
        return wait_until(lambda: self.find_windows(title), f"the window {title!r}", interval=0.05)[-1]

    def press(self, window, *keys):
        """Presses keys such as "Return" or "alt+n" in a window."""
        self.xdotool("windowfocus", window, "key", *keys)

    def type(self, window, text):
        self.xdotool("windowfocus", window, "type", text)

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", window, x, y, "click", 1)

    def screenshot(self, png_file, window="root"):
        subprocess.run(["import", "-window", window, png_file], env=self.environment, check=True)
