"""Test signals, and ffmpeg as the encoder and the reference decoder."""

import subprocess

import numpy

import media
from harness import built

RATE = 44100


def tones(seconds):
    time = numpy.arange(int(seconds * RATE)) / RATE
    sweep = numpy.sin(2 * numpy.pi * (50 + 9000 * time / seconds) * time)
    steady = numpy.sin(2 * numpy.pi * 440 * time)
    return numpy.stack([0.6 * sweep + 0.39 * steady, 0.5 * sweep - 0.2 * steady], axis=1)


def noise(seconds):
    """Much alike in both channels, which invites mid/side coding."""
    common, apart = numpy.random.default_rng(1).uniform(-1, 1, (2, int(seconds * RATE)))
    return numpy.stack([0.6 * common + 0.1 * apart, 0.6 * common - 0.1 * apart], axis=1)


def clicks(seconds):
    """Sharp attacks, which make an encoder switch to short blocks."""
    signal = 0.01 * tones(seconds)
    signal[::5003, 0] = 0.95
    signal[1500::7919] = -0.9
    return signal


def ffmpeg(*arguments, data=None):
    return subprocess.run(["ffmpeg", "-v", "error", *map(str, arguments)], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def encode(signal, *options):
    return ffmpeg("-f", "f32le", "-ar", RATE, "-ac", 2, "-i", "-", *options, "-write_xing", 0, "-f", "mp3", "-",
                  data=signal.astype("<f4").tobytes())


def stereo_samples(data):
    return numpy.frombuffer(data[:len(data) // 4 * 4], "<i2").reshape(-1, 2).astype(int)


def reference_decode(mp3):
    """What ffmpeg decodes, with a single channel copied to both sides."""
    is_mono = media.split_frames(mp3)[0][0] >> 6 & 3 == 3
    samples = numpy.frombuffer(ffmpeg("-f", "mp3", "-i", "-", "-f", "s16le", "-", data=mp3), "<i2")
    return stereo_samples((samples.repeat(2) if is_mono else samples).tobytes())


def render(stream, folder):
    """What the installer's own reader and decoder make of a stream, and how often they allocated memory for it."""
    (folder / "sound.vem").write_bytes(media.container([stream]))
    allocations = subprocess.check_output([built("asan", "vemsetup/vemsetup_render"), "sound.vem", "sound.raw"],
                                          cwd=folder)
    return stereo_samples((folder / "sound.raw").read_bytes()), int(allocations)
