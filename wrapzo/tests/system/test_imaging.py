"""The imaging functions of wrapzo.dll against independent readers and filters."""

import shutil
import struct
import subprocess

import numpy
import pytest
from PIL import Image

from harness import DEPENDENCIES, built

PNG_SUITE = sorted((DEPENDENCIES / "libpng/contrib/pngsuite").rglob("*.png"))
BYTES, FLOATS, THREE_BYTES = 29, 32, 27
INTERPOLATE, AVERAGE, BICUBIC = 3, 0x02000000, 0x04000000


@pytest.fixture
def picture_tool(module_desktop, tmp_path):
    """Runs commands on files in tmp_path."""
    for name in ("picture_tool.exe", "wrapzo.dll"):
        shutil.copy(built("windows", f"wrapzo/{name}"), tmp_path)

    def run(commands):
        (tmp_path / "commands").write_text("\n".join(commands))
        with open(tmp_path / "commands") as script:
            result = module_desktop.run("picture_tool.exe", cwd=tmp_path, stdin=script)
        assert result.returncode == 0, result.stdout
    return run


def read_with_imagemagick(path):
    """The file's own samples as red, green, blue and alpha from 0 to 1."""
    raw = subprocess.check_output(["convert", path, "-set", "colorspace", "sRGB", "-depth", "16", "-endian", "LSB",
                                   "rgba:-"])
    width, height = Image.open(path).size
    return numpy.frombuffer(raw, "<u2").reshape(height, width, 4) / 65535


def read_dump(path):
    raw = path.read_bytes()
    pixel_type, width, height = struct.unpack_from("<3i", raw)
    return pixel_type, numpy.frombuffer(raw, "<i4", offset=12).reshape(height, width, 4)[..., [2, 1, 0, 3]] / 65535


def expected_type(path):
    depth, colour_type = path.read_bytes()[24:26]
    if b"tRNS" in path.read_bytes() or colour_type in (4, 6):
        return 31 if depth == 16 else 29
    types = {0: {1: 17, 2: 18, 4: 19, 8: 20, 16: 21}, 2: {8: 27, 16: 31}, 3: {1: 24, 2: 23, 4: 23, 8: 24}}
    return types[colour_type][depth]


def test_pngsuite_loads_as_imagemagick_reads_it_and_saves_as_it_loaded(picture_tool, tmp_path):
    assert len(PNG_SUITE) >= 50
    for path in PNG_SUITE:
        shutil.copy(path, tmp_path)
    picture_tool([command for number, path in enumerate(PNG_SUITE) for command in (
        f"dump {path.name} {path.stem}.raw", f"save {path.name} {path.stem}.saved.png {number % 2}")])

    for path in PNG_SUITE:
        pixel_type, loaded = read_dump(tmp_path / f"{path.stem}.raw")
        assert pixel_type == expected_type(path), path.name

        expected = read_with_imagemagick(path)
        expected[..., :3] **= 1 / (2.2 * Image.open(path).info.get("gamma", 1 / 2.2))
        # Greys of few bits stay at their depth, which the corrected value must be cut to.
        step = {18: 1 / 3, 19: 1 / 15}.get(pixel_type, 0)
        assert abs(loaded - expected).max() <= step + 2 / 255, path.name

        saved = numpy.asarray(Image.open(tmp_path / f"{path.stem}.saved.png"))
        assert (saved == numpy.round(loaded * 65535).astype(int) >> 8).all(), path.name
    subprocess.run(["pngcheck", "-q", *tmp_path.glob("*.saved.png")], check=True)


def corner_to_corner(picture, size):
    def along(values, axis, count):
        positions = numpy.linspace(0, values.shape[axis] - 1, count)
        return numpy.apply_along_axis(lambda line: numpy.interp(positions, range(len(line)), line), axis, values)
    return along(along(numpy.asarray(picture, float), 0, size[1]), 1, size[0])


def pillow(resample):
    return lambda picture, size: numpy.asarray(picture.resize(size, resample), float)


def test_scaled_pictures_are_within_two_levels_of_reference_filters(picture_tool, tmp_path):
    y, x = numpy.mgrid[:48, :64]
    waves = [127 + 100 * numpy.sin(x / across + y / down) for across, down in ((3, 9), (7, 2), (5, -4))]
    picture = Image.fromarray(numpy.dstack(waves).astype(numpy.uint8))
    picture.save(tmp_path / "waves.png")

    cases = [(pixel_type, size, flags, reference) for pixel_type in (BYTES, FLOATS) for size, flags, reference in [
        ((151, 101), INTERPOLATE, corner_to_corner),
        ((37, 29), INTERPOLATE, corner_to_corner),
        ((160, 96), INTERPOLATE | BICUBIC, pillow(Image.BICUBIC)),
        ((16, 12), INTERPOLATE | AVERAGE, pillow(Image.BOX))]]
    cases.append((THREE_BYTES, (151, 101), INTERPOLATE, corner_to_corner))
    picture_tool([f"copy waves.png {number}.png {pixel_type} {size[0]} {size[1]} {flags}"
                  for number, (pixel_type, size, flags, _) in enumerate(cases)])

    for number, (pixel_type, size, flags, reference) in enumerate(cases):
        error = numpy.asarray(Image.open(tmp_path / f"{number}.png").convert("RGB"), float) - reference(picture, size)
        # At the border Pillow drops the taps that lie outside, where the library repeats the edge pixel.
        inside = error[4:-4, 4:-4] if flags & BICUBIC else error
        assert abs(inside).max() <= 2, (pixel_type, size, hex(flags))
