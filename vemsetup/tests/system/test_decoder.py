"""The decoder, fed through the packer and the media container, against ffmpeg."""

import random

import numpy
import pytest

import media
from mpeg_audio import clicks, encode, noise, reference_decode, render, tones

TOLERANCE = 2  # steps of 16 bits


def assert_decodes_like_ffmpeg(mp3, folder, skip=0):
    expected = reference_decode(mp3)
    samples, allocations = render(media.Stream(mp3), folder)
    assert samples.shape == expected.shape
    assert abs(expected).max() > 1000
    assert abs(samples - expected)[skip:].max() <= TOLERANCE
    assert allocations == 0


@pytest.mark.parametrize("options", [
    "-ac 1 -b:a 32k", "-ac 1 -b:a 160k", "-ac 1 -q:a 4",
    "-joint_stereo 0 -b:a 96k", "-joint_stereo 0 -b:a 320k", "-joint_stereo 0 -q:a 0",
    "-joint_stereo 1 -b:a 48k", "-joint_stereo 1 -b:a 128k", "-joint_stereo 1 -q:a 6",
])
def test_encoded_streams(options, tmp_path):
    signal = numpy.concatenate([tones(1.5), clicks(1.5), noise(1)])
    assert_decodes_like_ffmpeg(encode(signal, *options.split()), tmp_path)


def test_start_fades_and_seek(tmp_path):
    mp3 = encode(0.5 * noise(3), "-q:a", 4)  # quiet enough that the reference is not clipped
    start, length, fade_in, fade_out = 80_000, 30_000, 5000, 9000
    position = numpy.arange(length)
    envelope = numpy.minimum(position / fade_in, 1) * numpy.minimum((length - position) / fade_out, 1)
    expected = reference_decode(mp3)[start:start + length] * envelope[:, None]

    samples, _ = render(media.Stream(mp3, "", start, length, fade_in, fade_out), tmp_path)
    assert abs(samples - expected).max() <= TOLERANCE


NORMAL, START, SHORT, STOP = range(4)


def bits(*fields):
    return "".join(f"{value:0{width}b}" for value, width in fields)


def random_granule(chance, block_type, is_mixed, quads):
    """The side information and main data of one channel, with scale factors of 3 bits and only quadruples for lines."""
    factors = 21 if block_type != SHORT else 35 if is_mixed else 36
    data = bits(*((chance.randrange(8), 3) for _ in range(factors)))
    for quad in (chance.randrange(16) for _ in range(quads)):
        data += bits((15 - quad, 4), *((chance.randrange(2), 1) for _ in range(quad.bit_count())))
    side = bits((len(data), 12), (0, 9), (190, 8), (13, 4))
    if block_type == NORMAL:
        side += bits((0, 23))
    else:
        side += bits((1, 1), (block_type, 2), (is_mixed, 1), (0, 10), *((chance.randrange(3), 3) for _ in range(3)))
    return side + bits((block_type != SHORT and chance.randrange(2), 1), (chance.randrange(2), 1), (1, 1)), data


def random_frame(chance, block_types, is_mixed, has_crc):
    """A joint-stereo frame of 320 kbit/s whose second channel ends early, leaving bands for intensity stereo."""
    granules = [random_granule(chance, block_type, is_mixed, quads)
                for block_type in block_types for quads in (140, chance.choice([0, 3, 8, 20, 60, 110]))]
    header = bits((0xFFFA | (not has_crc), 16), (0xE0, 8), (1, 2), (chance.randrange(4), 2), (0, 4 + 16 * has_crc))
    frame = header + bits((0, 20)) + "".join(side for side, _ in granules) + "".join(data for _, data in granules)
    return int(frame.ljust(1044 * 8, "0"), 2).to_bytes(1044, "big")


@pytest.mark.parametrize("is_mixed, has_crc", [(False, True), (True, False)])
def test_what_the_encoder_never_writes(is_mixed, has_crc, tmp_path):
    """Intensity stereo, mixed blocks and frames with a checksum."""
    chance = random.Random(1)
    cycle = [(NORMAL, NORMAL), (NORMAL, START), (SHORT, SHORT), (SHORT, STOP)]
    mp3 = b"".join(random_frame(chance, block_types, is_mixed, has_crc) for block_types in cycle * 25)
    # Intensity stereo is off at the very start of a stream.
    assert_decodes_like_ffmpeg(mp3, tmp_path, skip=2 * media.SAMPLES_PER_FRAME)
