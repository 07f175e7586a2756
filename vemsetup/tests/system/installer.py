"""Runs the installer on a throw-away desktop and works its pages as a user would."""

import json
import subprocess
from types import SimpleNamespace

import pack
from harness import PATIENCE, ROOT, built, wait_until
from harness.wine import SCREEN

SCREEN_WIDTH = int(SCREEN.split("x")[0])
WM_CLOSE, WM_CHAR, WM_COMMAND = 0x10, 0x102, 0x111
CAPTION = "VemSetup - VemDJ Demo"

# A text that tells each page from the others.
WELCOME = "This setup program will install"
AGREEMENT = "You must first accept"
LOCATIONS = "To start installing"
INSTALLED = "Installation successfull."
FINISH = "has been successfully set up"


def demo_entries():
    """The entries of the payload that the build packs, by group and name."""
    entries = pack.read_list(ROOT / "vemsetup/product/files/payload.toml", [built("windows", "vemsetup")])
    return {(entry.group, entry.name): entry for entry in entries}


def small_entries():
    """The same without the sounds, which leaves room in the program for a changed payload."""
    return {key: entry for key, entry in demo_entries().items() if not entry.name.endswith(".vem")}


class Window(SimpleNamespace):
    """A window or control as the probe saw it."""

    def texts(self):
        return [control.text for control in self.controls]

    def control(self, key):
        """The first control with this number or text."""
        return next(control for control in self.controls if key in (control.id, control.text))


class Installer:
    def __init__(self, desktop):
        self.desktop = desktop
        self.folder = desktop.drive_c / "VemLabs"
        self.process = None
        self.probe = desktop.launch(built("windows", "vemsetup/vemsetup_probe.exe"), stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, encoding="cp1252")

    def _ask(self, *fields):
        print(*fields, sep="\n", file=self.probe.stdin, flush=True)
        return json.loads(self.probe.stdout.readline(), object_hook=lambda fields: Window(**fields))

    def read(self, key, name=""):
        return self._ask("read", key, name)

    def write(self, key, name, text):
        assert self._ask("write", key, name, text)

    def pretend(self, version):
        """Has Wine report another Windows, such as "win98"."""
        self.write(r"HKCU\Software\Wine\AppDefaults\vemsetup.exe", "Version", version)

    def start(self, payload=None, **options):
        """Starts the program, with another payload laid over its own if one is given."""
        program = self.desktop.install(built("windows", "vemsetup/vemsetup.exe"))
        if payload:
            own = built("windows", "vemsetup/payload.vsp").read_bytes()
            assert len(payload) <= len(own) and own in program.read_bytes()
            program.write_bytes(program.read_bytes().replace(own, payload.ljust(len(own), b"\0")))
        self.process = self.desktop.launch(program, **options)

    def windows(self):
        return self._ask("list")

    def wait_for(self, text):
        """Waits until a dialog that shows `text`, or has it as its title, stands in the middle of the screen."""
        def find():
            return next((window for window in self.windows()
                         if any(text in shown for shown in [window.text, *window.texts()])
                         and window.place[0] + window.place[2] in (SCREEN_WIDTH - 1, SCREEN_WIDTH)), None)

        # Only a second look is sure to see all that the program was changing during the first.
        wait_until(find, repr(text), interval=0.1)
        return wait_until(find, repr(text))

    def main_window(self):
        return next(window for window in self.windows() if window.text == CAPTION and not window.controls)

    def press(self, window, button):
        self._ask("post", window.handle, WM_COMMAND, window.control(button).id)

    def dismiss(self, window, button):
        """Presses a button and waits for its dialog to go."""
        self.press(window, button)
        wait_until(lambda: all(other.handle != window.handle for other in self.windows()), "the dialog to close")

    def close(self, window):
        self._ask("post", window.handle, WM_CLOSE, 0)

    def type(self, control, text):
        for character in text:
            self._ask("post", control.handle, WM_CHAR, ord(character))

    def click(self, control, x=8, y=8):
        self.desktop.xdotool("mousemove", control.place[0] + x, control.place[1] + y, "click", 1)

    def enter(self, window):
        """Presses Enter in a window, on whichever of its controls the program has put the focus.

        Wine hands a key to the window that Windows has in front, but only a key that X gave to one of the program's
        own windows, and X may not have moved its focus there yet: so this waits for the window to come to the front,
        then gives its X window the focus along with the key, as a window manager would.
        """
        def front():
            handle, x_window = self._ask("foreground")
            return handle == window.handle and x_window

        self.desktop.press(wait_until(front, f"{window.text!r} to come to the front"), "Return")

    def reach_locations(self):
        self.press(self.wait_for(WELCOME), "Next --->")
        self.press(self.wait_for(AGREEMENT), "I Accept --->")
        return self.wait_for(LOCATIONS)

    def begin(self):
        self.press(self.reach_locations(), "Begin Installing Files --->")

    def wait_for_exit(self, code=0):
        assert self.process.wait(PATIENCE) == code, self.process.log.read_text()

    def log(self, folder=None):
        """The lines of the install log, unscrambled."""
        stored = ((folder or self.folder) / "VEMDJ.vsi").read_bytes()
        return bytes((byte - i * 7 - 80) % 256 for i, byte in enumerate(stored)).decode().split("\r\n")
