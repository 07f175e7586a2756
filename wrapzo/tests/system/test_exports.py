"""The export tables against the public headers."""

import re
import subprocess

import pytest

from harness import ROOT, built

BINARIES = ["wrapzo.dll", "wrapzo.exe"]


def declared_functions():
    """Maps each function of the public headers to whether it is declared stdcall and whether it takes "..."."""
    code = re.sub(r"//.*", "", "".join(path.read_text() for path in (ROOT / "wrapzo/include/wrapzo").glob("*.h")))
    declarations = re.findall(r"^(?!typedef)\w[\w *]*?( WINAPI)?\s(\w+)\(([^;{]*)\);", code, re.MULTILINE)
    return {name: (bool(stdcall), "..." in parameters) for stdcall, name, parameters in declarations}


def exported_functions(binary):
    """The names that a binary exports, the methods of C++ classes aside."""
    path = built("windows", f"wrapzo/{binary}")
    listing = subprocess.check_output(["i686-w64-mingw32-objdump", "-p", path], text=True)
    table = listing.split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0]
    return {name for name in re.findall(r"\] (\S+)", table) if not name.startswith(("_Z", "ZN", "ZT"))}


@pytest.mark.parametrize("binary", BINARIES)
def test_exactly_the_declared_functions_are_exported_under_their_plain_names(binary):
    assert exported_functions(binary) == set(declared_functions())


def test_only_functions_with_variable_arguments_leave_the_stack_to_the_caller():
    assert [name for name, (stdcall, variadic) in declared_functions().items() if stdcall == variadic] == []
