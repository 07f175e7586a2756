"""What the sound player and the installer send to the loudspeaker."""

import subprocess

import numpy
import pytest

import media
import pack
from harness import PATIENCE, built, wait_until
from installer import WELCOME, small_entries
from mpeg_audio import RATE, encode, stereo_samples

ENCODER_DELAY = 1105
LEVEL = 0.5 * 32768
BLOCK = 441


def tone(hertz, length, **fades):
    """A stream with a sine on the left and its cosine on the right, so that every sample shows level and pitch."""
    phase = 2 * numpy.pi * hertz * numpy.arange(length + 6000) / RATE
    mp3 = encode(0.5 * numpy.stack([numpy.sin(phase), numpy.cos(phase)], axis=1), "-b:a", "128k")
    return media.Stream(mp3, start=ENCODER_DELAY + 3000, length=length, **fades)


class Loudspeaker:
    def __init__(self, sound, folder):
        sound.add_sink("speaker", RATE)
        self.variables = sound.routing("speaker")
        self.recording = folder / "speaker.raw"
        sound.record("speaker", self.recording, RATE)

    def heard(self):
        """Each sample as a complex number. Silence is left out, since a busy machine adds some where it likes."""
        samples = stereo_samples(self.recording.read_bytes()) @ [1j, 1] / LEVEL
        return samples[abs(samples) > 0.02]

    def samples_of(self, hertz):
        heard = self.heard()
        pitch = numpy.angle(heard[1:] / heard[:-1]) * RATE / (2 * numpy.pi)
        return numpy.count_nonzero(abs(pitch - hertz) < 200)

    def wait_for(self, hertz, samples=2000):
        wait_until(lambda: self.samples_of(hertz) >= samples, f"{samples} samples of {hertz} Hz", interval=0.25)


@pytest.fixture
def speaker(sound, tmp_path):
    return Loudspeaker(sound, tmp_path)


def test_the_player_fades_repeats_and_protects(speaker, shared_installer, tmp_path):
    length, fade_in, fade_out = 14000, 4000, 6000
    (tmp_path / "sounds.vem").write_bytes(media.container(
        [tone(1000, length, fade_in=fade_in, fade_out=fade_out), tone(3000, 4410), tone(5000, 4410)]))
    player = shared_installer.desktop.launch(built("windows", "vemsetup/vemsetup_play.exe"), "sounds.vem",
                                             cwd=tmp_path, variables=speaker.variables, stdin=subprocess.PIPE,
                                             stdout=subprocess.PIPE, text=True)

    def play(stream, repeats, only_when_idle=0, protect=0):
        print(stream, repeats, only_when_idle, protect, file=player.stdin, flush=True)
        return int(player.stdout.readline())

    assert not play(7, 1)
    assert play(0, 3, protect=1)
    # Requests are refused until the protected sound has ended by itself.
    wait_until(lambda: play(1, 0), "the end of the protected sound", interval=0.1)
    speaker.wait_for(3000, samples=5 * 4410)

    position = numpy.arange(length)
    envelope = numpy.tile(numpy.minimum(position / fade_in, 1) * numpy.minimum((length - position) / fade_out, 1), 3)
    envelope = envelope[envelope > 0.02]
    assert abs(abs(speaker.heard()[:len(envelope)]) - envelope)[:-BLOCK].max() < 0.15

    assert not play(2, 1, only_when_idle=1)
    assert play(2, 0, protect=1)
    assert not play(1, 1)
    speaker.wait_for(5000)
    player.stdin.close()
    assert player.wait(PATIENCE) == 0


def test_each_moment_of_the_setup_has_its_sound(speaker, installer):
    intro, installed, slide, arrival = 1000, 3000, 5000, 7000
    sounds = [pack.Entry(1, "VemSetupIntro2.vem", media.container([tone(intro, 9000)])),
              pack.Entry(1, "VemSetupDJFX.vem", media.container([tone(installed, 9000), tone(slide, 441),
                                                                 tone(arrival, 9000)]))]
    installer.start(pack.container([*small_entries().values(), *sounds]), variables=speaker.variables)
    installer.wait_for(WELCOME)
    speaker.wait_for(intro)
    assert speaker.samples_of(slide) < 100 and speaker.samples_of(installed) < 100

    installer.begin()
    for hertz in (slide, arrival, installed):
        speaker.wait_for(hertz)
