"""The built program under Wine, with two PulseAudio null sinks as its radios."""

import stat
import subprocess

import numpy
import pytest

from harness import PATIENCE, built, wait_until

RATE = 48000
LEFT, RIGHT = 0, 1
MAIN_WINDOW = "^VOREZOV V"
BOX = "^Vorezov$"
RECORD_BUTTON = (60, 200)
DTMF_CODE_BOX = (60, 414)
TONE_FREQUENCY_BOX = (230, 300)


class Site:
    """The repeater, installed in a folder of its own and started from another."""

    def __init__(self, desktop, sound, folder):
        self.desktop, self.sound, self.folder = desktop, sound, folder
        self.program = desktop.install(built("windows", "vorezov/vorezov.exe"), folder.name)
        self.ini = self.program.with_name("Vorezov.ini")
        self.transmitted = folder / "transmitted.raw"
        for sink in ("receiver", "transmitter"):
            sound.add_sink(sink, RATE)
        sound.record("transmitter", self.transmitted, RATE)

    def configure(self, *lines):
        self.ini.write_bytes("".join(f"{line}\r\n" for line in lines).encode("cp1252"))

    def settings(self):
        return self.ini.read_bytes().decode("cp1252").split("\r\n")

    def start(self, variables=None):
        """Starts the program with its radios, or with what `variables` give it in their place."""
        self.process = self.desktop.launch(self.program,
                                           variables=variables or self.sound.routing("transmitter", "receiver"))
        self.window = self.desktop.window(MAIN_WINDOW)

    def press(self, *keys):
        self.desktop.press(self.window, *keys)

    def quit(self):
        """Quitting is refused while a message plays."""
        wait_until(lambda: self.press("F4") or self.process.poll() is not None, "the program to end", interval=0.5)
        assert self.process.returncode == 0

    def dismiss_box(self):
        box = self.desktop.window(BOX)
        self.desktop.press(box, "Return")
        wait_until(lambda: box not in self.desktop.find_windows(BOX), "the box to close")

    def make_sound(self, name, effects):
        path = self.folder / f"{name}.wav"
        subprocess.run(["sox", "-r", str(RATE), "-c", "2", "-n", "-b", "16", path, *effects.split()], check=True)
        return path

    def message(self, hertz):
        """The Windows path of a message that is a plain tone."""
        return self.desktop.windows_path(self.make_sound(f"message é {hertz}", f"synth 1.5 sine {hertz} vol 0.7"))

    def receive(self, effects):
        assert self.process.poll() is None, "the program has ended"
        self.sound.play("receiver", self.make_sound("received", effects)).wait(PATIENCE)

    def dial(self, keys):
        for key in keys:
            row, column = divmod("123A456B789C*0#D".index(key), 4)
            self.receive(f"synth 0.6 sine {(697, 770, 852, 941)[row]} sine {(1209, 1336, 1477, 1633)[column]} "
                         "remix -m 1v0.45,2v0.45 0 pad 0 0.9")

    def sent(self, hertz, channel):
        """The moments at which a tone has gone out so far."""
        raw = self.transmitted.read_bytes()
        return moments_of_tone(raw[:len(raw) // 4 * 4], hertz, channel)


def moments_of_tone(raw, hertz, channel):
    """The twentieths of a second in which a channel of 16-bit stereo samples holds a strong tone."""
    size = RATE // 20
    samples = numpy.frombuffer(raw, "<i2")[channel::2] / 32768
    windows = samples[:len(samples) // size * size].reshape(-1, size)
    amplitudes = 2 * abs(windows @ numpy.exp(2j * numpy.pi * hertz * numpy.arange(size) / RATE)) / size
    return numpy.flatnonzero(amplitudes > 0.3).tolist()


@pytest.fixture
def site(module_desktop, sound, tmp_path):
    installed = Site(module_desktop, sound, tmp_path)
    yield installed
    module_desktop.stop(installed.process)


def test_tone_opens_overs_come_back_and_the_beacon_plays(site):
    site.configure("AUTO=ON", "RECORD_DELAY=1", "TONE=ON (AUDIO)", "F_TONE_S/N_RATIO=24", "GOODBYE_DELAY=100",
                   "HELLO=ON", f"HELLO_PATH={site.message(900)}",
                   "BTEXT=ON", "EVERY=1", f"BEACON_PATH={site.message(1300)}")
    site.start()

    # Like any station, call again until the repeater, which may be starting or sending, has heard. Each burst follows
    # an over that a closed repeater must ignore.
    def call():
        site.receive("synth 1 sine 400 vol 0.8 pad 0 2")
        site.receive("synth 0.6 sine 1750 vol 0.8 pad 0 4")
        return site.sent(900, LEFT)

    hello = wait_until(call, "HELLO", timeout=2 * PATIENCE)
    assert all(moment > hello[0] for moment in site.sent(400, LEFT))

    wait_until(lambda: site.receive("synth 1 sine 600 vol 0.8 remix 0 1 pad 0 4") or site.sent(600, RIGHT),
               "the replay")
    assert not site.sent(600, LEFT)

    wait_until(lambda: site.sent(1300, LEFT), "the beacon", timeout=60 + PATIENCE, interval=1)
    site.quit()


def test_settings_from_the_air_and_the_keyboard_survive_a_restart(site):
    codes = ["DTMF_CODE=4 : action 42= Période de la balise", "DTMF_CODE=9 : action 99= Save configuration"]
    site.configure("DTMF=ON", *codes)
    site.start()

    def obeyed():
        return "EVERY=7" in site.settings()

    def command():
        site.dial("4*7*9")
        # After a misheard key the repeater forgets the code in five seconds.
        return obeyed() or site.receive("trim 0 6") or obeyed()

    wait_until(command, "the new beacon period", timeout=2 * PATIENCE)
    site.press("ctrl+p", "ctrl+F8", "F12")
    site.quit()
    saved = site.settings()
    assert {"EVERY=7", "MODE=DUP/RPT", "TXDELAY=400", "LANGUAGE=F", *codes} <= set(saved)
    assert not site.ini.stat().st_mode & stat.S_IWUSR

    site.start()
    site.desktop.window("REPETEUR")
    site.press("ctrl+r")
    site.quit()
    assert site.settings() == [line.replace("DETECT=AUDIO", "DETECT=RADIO") for line in saved]
    assert not site.ini.with_suffix(".in_").exists()


def test_a_recording_made_by_hand_is_saved_for_sox(site):
    site.configure("RECORD_DELAY=1")
    site.start()
    saved = site.desktop.drive_c / "Record1.wav"

    def record():
        site.desktop.click(site.window, *RECORD_BUTTON)
        site.receive("synth 2 sine 600 vol 0.8 remix 1 0 pad 1 3")
        site.press("ctrl+w", "alt+y")
        opened = wait_until(lambda: site.desktop.find_windows("^Save As$|" + BOX), "the file dialog or a refusal")
        return site.dismiss_box() if site.desktop.find_windows(BOX) else opened[0]

    dialog = wait_until(record, "a recording", timeout=2 * PATIENCE)
    site.desktop.press(dialog, "Return")
    wait_until(saved.exists, "the file")
    site.quit()

    raw = subprocess.run(["sox", saved, "-r", str(RATE), "-b", "16", "-e", "signed", "-t", "raw", "-"], check=True,
                         capture_output=True).stdout
    assert moments_of_tone(raw, 600, LEFT) and not moments_of_tone(raw, 600, RIGHT)


def test_without_sound_card_and_port_the_window_still_works(site):
    site.configure("COM=COM4", "\x01 junk", "EVERY=99999999999", "DTMF_CODE=5 : action 07= Audio detection")
    (site.desktop.prefix / "dosdevices/com4").unlink(missing_ok=True)
    site.start({"PULSE_SERVER": "unix:/nonexistent", "ALSA_CONFIG_PATH": "/dev/null"})
    site.dismiss_box()
    site.dismiss_box()

    # In a text box Del and Ctrl+C are no shortcuts.
    site.press("ctrl+d")
    site.desktop.click(site.window, *DTMF_CODE_BOX)
    site.press("x", "1", "a", "Home", "Delete", "ctrl+c", "Tab", "Down", "Down", "Tab", "Return")
    site.press("ctrl+t")
    site.desktop.click(site.window, *TONE_FREQUENCY_BOX)
    site.press("Home", "shift+End", "8", "8", "x", "Up", "Tab", "Home", "shift+End", "5", "0", "0", "Tab", "F5")
    wait_until(lambda: "COM=NO" in site.settings(), "the saved settings")
    saved = site.settings()
    assert {"EVERY=10", "MODE=VOREZOV", "F_TONE=89", "F_TONE_FILTER=105", "DTMF_CODE=5 : action 07= Audio detection",
            "DTMF_CODE=1A : action 01= Disable the repeater (=Manual mode)"} <= set(saved)

    site.ini.with_suffix(".in_").mkdir()
    site.press("ctrl+r", "F4")
    site.dismiss_box()
    assert site.process.wait(PATIENCE) == 0
    assert site.settings() == saved
