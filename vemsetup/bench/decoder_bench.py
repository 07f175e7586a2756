"""How fast the Layer III decoder is, against real time and against ffmpeg, in processor time."""

import resource
import subprocess
import sys
from pathlib import Path

import numpy

from harness import ROOT, built, report

sys.path += [str(ROOT / "vemsetup/packer"), str(ROOT / "vemsetup/tests/system")]
import media
from mpeg_audio import clicks, encode, noise, tones

SECONDS = 300


def processor_ms(*command):
    """The least that a command took in a few runs, and its output."""
    times = []
    for _ in range(3):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        output = subprocess.check_output(command)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times.append(1000 * (after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime))
    return min(times), output


def main():
    signal = numpy.concatenate([tones(5), clicks(5), noise(5)])
    for bitrate in ("128k", "320k"):
        mp3 = encode(signal, "-b:a", bitrate, "-id3v2_version", 0) * (SECONDS // 15)
        Path("sound.mp3").write_bytes(mp3)
        Path("sound.vem").write_bytes(media.container([media.Stream(mp3)]))
        own, allocations = processor_ms(built("host", "vemsetup/vemsetup_render"), "sound.vem", "/dev/null")
        peer, _ = processor_ms("ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "sound.mp3", "-f", "s16le", "/dev/null")
        report(f"vemsetup: decoding {bitrate}, against 150 times real time", own, 1000 * SECONDS / 150, "ms", 1)
        report(f"vemsetup: decoding {bitrate}, against ffmpeg", own, peer, "ms", 3)
        print(f"{f'vemsetup: allocations while decoding {bitrate}':58} {int(allocations):36}  (limit 0)",
              "MISSED" if int(allocations) else "ok")


if __name__ == "__main__":
    main()
