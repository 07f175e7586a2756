"""The lint: source format, the order in which folders may include each other, and clang-tidy."""

import json
import math
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from harness import BUILD, ROOT

# Each program's folders from the bottom. A folder may include itself and the layers before its own; folders that share
# a layer may not include each other. Files outside these folders (tests, benchmarks, examples) may include anything.
LAYERS = {
    "kelo": ["os", "runtime", "command", "port", "ax25", "session", "netrom", "flexnet", "ip", "ip/tcp",
             "mailbox convers", "services", "daemons", "terminal", "main"],
    "vorezov": ["core", "win32"],
    "wrapzo": ["include", "kernel", "archive imaging", "sfx"],
    "vemsetup": ["payload", "sound", "install", "wizard", "product"],
}


def sources(programs, with_tools):
    folders = [*programs, *(["tools"] if with_tools else [])]
    return sorted(path for folder in folders for path in (ROOT / folder).rglob("*")
                  if path.suffix in (".c", ".cpp", ".h"))


def layer_of(program, path):
    """The (rank, folder) of the innermost layered folder that holds `path`, or None."""
    holders = [(rank, folder) for rank, layer in enumerate(LAYERS[program]) for folder in layer.split()
               if Path(path).is_relative_to(folder)]
    return max(holders, key=lambda holder: len(holder[1]), default=None)


def upward_includes(program, path, text):
    """The includes in `text`, the content of the program's file `path`, that its folder may not make."""
    own = layer_of(program, path)
    included = [(name, layer_of(program, name)) for name in re.findall(r'^#include "(.+)"', text, re.MULTILINE)]
    return [name for name, layer in included if own and layer and layer != own and layer[0] >= own[0]]


def check_layers(programs):
    faults = [f"{path.relative_to(ROOT)}: may not include {name}" for program in programs
              for path in sources([program], False)
              for name in upward_includes(program, path.relative_to(ROOT / program), path.read_text(errors="replace"))]
    for fault in faults:
        print(fault)
    return not faults


def clang_format(files, *options):
    return not files or subprocess.run(["clang-format-19", *options, *files]).returncode == 0


def reformat(programs, with_tools):
    return clang_format(sources(programs, with_tools), "-i")


def shipped_sources(programs, presets):
    """Maps each C++ file of the programs, tests and benchmarks aside, to the first object that is compiled from it."""
    found = {}
    for preset in (preset for preset in ("asan", "windows") if preset in presets):
        for entry in json.loads((BUILD / preset / "compile_commands.json").read_text()):
            path = Path(entry["file"])
            program = next((program for program in programs if path.is_relative_to(ROOT / program)), None)
            if program and path.suffix == ".cpp" and layer_of(program, path.relative_to(ROOT / program)):
                found.setdefault(path, (preset, BUILD / preset / re.search(r" -o (\S+)", entry["command"])[1]))
    return found


def clang_tidy(path, compiled):
    """Passes over a file that was found clean since it was last compiled."""
    preset, object_file = compiled
    stamp = object_file.with_suffix(".tidy")
    changed = max(file.stat().st_mtime if file.exists() else math.inf for file in (object_file, ROOT / ".clang-tidy"))
    if stamp.exists() and stamp.stat().st_mtime > changed:
        return True
    result = subprocess.run(["clang-tidy-19", "--quiet", "-p", BUILD / preset, "--extra-arg=-w", path],
                            capture_output=True, text=True, errors="replace")
    if result.returncode:
        print(result.stdout or result.stderr)
    else:
        stamp.touch()
    return result.returncode == 0


def check(programs, with_tools, presets, jobs):
    is_formatted = clang_format(sources(programs, with_tools), "--dry-run", "--Werror")
    is_layered = check_layers(programs)
    files = shipped_sources(programs, presets)
    with ThreadPoolExecutor(jobs) as pool:
        is_tidy = all(list(pool.map(clang_tidy, files.keys(), files.values())))
    return is_formatted and is_layered and is_tidy
