"""The scalers against Pillow's, from and to 1920 x 1080."""

import subprocess
import timeit

from PIL import Image

from harness import built, report

INTERPOLATING, BICUBIC = 3, 0x04000000

for name, flags, resample in [("bilinear", INTERPOLATING, Image.BILINEAR),
                              ("bicubic", INTERPOLATING | BICUBIC, Image.BICUBIC)]:
    for source, target in [((1280, 720), (1920, 1080)), ((1920, 1080), (1280, 720))]:
        ours = subprocess.check_output([built("host", "wrapzo/scaling_timer"), *map(str, (flags, *source, *target))])
        picture = Image.new("RGBX", source, "grey")
        theirs = min(timeit.repeat(lambda: picture.resize(target, resample), number=1, repeat=7))
        report(f"wrapzo: {name} scaling, {source[1]} to {target[1]} rows / Pillow", 1000 * float(ours), 1000 * theirs,
               "ms", 1.0)
