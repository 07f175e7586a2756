import pytest

from lint import upward_includes


@pytest.mark.parametrize("program, path, header, is_allowed", [
    ("kelo", "ax25/link.cpp", "runtime/buffer.h", True),
    ("kelo", "port/drivers/kiss.cpp", "port/device.h", True),
    ("kelo", "ip/tcp/socket.cpp", "ip/route.h", True),
    ("kelo", "tests/unit/os/clock_test.cpp", "main/wiring.h", True),
    ("kelo", "port/drivers/kiss.cpp", "ax25/link.h", False),
    ("kelo", "ip/route.cpp", "ip/tcp/socket.h", False),
    ("wrapzo", "archive/reader.cpp", "imaging/bitmap.h", False),
])
def test_a_folder_includes_only_the_layers_below_it(program, path, header, is_allowed):
    assert upward_includes(program, path, f'#include "{header}"\n') == ([] if is_allowed else [header])
