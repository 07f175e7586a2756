"""Builds, checks and tests the project; the Makefile calls this with the steps that each of its targets needs."""

import argparse
import contextlib
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from xml.etree import ElementTree

import lint
from harness import BUILD, ROOT
from harness.wine import Desktop

PROGRAMS = sorted(path.parent.name for path in ROOT.glob("*/CMakeLists.txt"))
DIST_FOLDERS = {"host": "linux-host", "mipsel": "linux-mipsel", "windows": "windows"}


def run(*command, **options):
    """Runs a command in the project's folder; true when it succeeds."""
    return subprocess.run([str(word) for word in command], cwd=options.pop("cwd", ROOT), **options).returncode == 0


class Project:
    """Each public method is a step, and answers whether it succeeded."""

    def __init__(self, options):
        self.programs = options.only.split() or PROGRAMS
        self.is_whole = not options.only
        self.presets = options.presets.split()
        self.match = options.match
        self.jobs = options.jobs
        self.seconds = options.seconds
        self.passed = self.failed = 0

    def build(self):
        targets = [f"{program}/all" for program in self.programs]
        for preset in self.presets:
            is_configured = (BUILD / preset / "build.ninja").exists()
            if not (is_configured or run("cmake", "--preset", preset, stdout=subprocess.DEVNULL)):
                return False
            if not run("ninja", "-C", BUILD / preset, "-j", self.jobs, *([] if sys.stdout.isatty() else ["--quiet"]),
                       *targets):
                return False
        return True

    def lint(self):
        return self._count(lint.check(self.programs, self.is_whole, self.presets, self.jobs))

    def format(self):
        return lint.reformat(self.programs, self.is_whole)

    def unit(self):
        return all([self._ctest(preset) for preset in self.presets if preset != "host"])

    def system(self):
        folders = [ROOT / program / "tests/system" for program in self.programs]
        if self.is_whole:
            folders.append(ROOT / "tools/tests")
        # Only root may make network namespaces and mount small disks, but everybody is root in a user namespace of
        # their own.
        as_root = [] if os.geteuid() == 0 else ["unshare", "--map-root-user", "--net", "--mount"]
        with self._junit_report() as report:
            return run(*as_root, sys.executable, "-m", "pytest", "-q", "-n", self.jobs, "-k", self.match,
                       f"--junitxml={report}", *filter(Path.exists, folders))

    def bench(self):
        compiled = [[path] for path in self._executables("host", "*_bench")]
        scripts = [[sys.executable, path] for program in self.programs
                   for path in sorted((ROOT / program).glob("bench/*_bench.py")) if self.match in path.name]
        environment = os.environ | {"PYTHONPATH": str(ROOT / "tools")}
        with tempfile.TemporaryDirectory() as folder:
            return all([run(*command, cwd=folder, env=environment) for command in compiled + scripts])

    def fuzz(self):
        fuzzers = self._executables("fuzz", "*_fuzzer")
        with ThreadPoolExecutor(self.jobs) as pool:
            return all([self._count(clean) for clean in pool.map(self._fuzz_one, fuzzers)])

    def dist(self):
        return all(run("cmake", "--install", BUILD / preset / program, "--component", "dist", "--strip",
                       "--prefix", ROOT / "dist" / DIST_FOLDERS[preset])
                   for preset in self.presets for program in self.programs)

    def demo(self):
        """Starts a Windows program on the user's display: its demo.py if it has one, or else the program itself."""
        (program,) = self.programs
        script = ROOT / program / "examples/demo.py"
        if "DISPLAY" not in os.environ:
            print(f"{program} needs a display, and DISPLAY is not set.")
            return False
        with tempfile.TemporaryDirectory() as folder, Desktop(Path(folder), os.environ["DISPLAY"]) as desktop:
            if script.exists():
                return run(sys.executable, script, cwd=desktop.drive_c, env=desktop.environment)
            return run("wine", desktop.install(BUILD / "windows" / program / f"{program}.exe"),
                       cwd=desktop.drive_c, env=desktop.environment)

    def _executables(self, preset, pattern):
        return [path for program in self.programs for path in sorted((BUILD / preset / program).glob(pattern))
                if self.match in path.name]

    def _ctest(self, preset):
        with contextlib.ExitStack() as stack:
            environment = None
            if preset == "windows":
                folder = Path(stack.enter_context(tempfile.TemporaryDirectory()))
                environment = stack.enter_context(Desktop(folder)).environment
            return all([self._ctest_folder(BUILD / preset / program, environment) for program in self.programs])

    def _ctest_folder(self, folder, environment):
        with self._junit_report() as report:
            result = subprocess.run(["ctest", "--test-dir", folder, "-j", str(self.jobs), "-R", self.match or ".",
                                     "--timeout", "300", "--output-on-failure", "--output-junit", report],
                                    env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    text=True, errors="replace")
        for line in result.stdout.splitlines():
            if "tests passed" in line:
                print(f"{folder.relative_to(BUILD)}: {line}")
            elif result.returncode and not (" Passed " in line or line.lstrip().startswith("Start ")):
                print(line)
        return result.returncode == 0

    def _fuzz_one(self, fuzzer):
        program = fuzzer.parent.name
        name = fuzzer.name.removeprefix(f"{program}_").removesuffix("_fuzzer")
        work = fuzzer.parent / "runs" / name
        (work / "corpus").mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory() as folder, open(work / "log", "w") as log:
            # Leaks are looked for once, at the end. A search after an input reads all of the node's stacks.
            is_clean = run(fuzzer, f"-max_total_time={self.seconds}", "-timeout=30", "-detect_leaks=0",
                           f"-artifact_prefix={work}/", work / "corpus", ROOT / program / "tests/fuzz/corpus" / name,
                           cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        last_line = (work / "log").read_text(errors="replace").splitlines()[-1]
        print(f"{fuzzer.name}: {last_line if is_clean else f'FAILED, see {work}'}")
        return is_clean

    def _count(self, has_passed):
        self.passed += has_passed
        self.failed += not has_passed
        return has_passed

    @contextlib.contextmanager
    def _junit_report(self):
        """Gives a path for a test runner's report, and counts its cases afterwards. A skipped case has not passed."""
        with tempfile.TemporaryDirectory() as folder:
            report = Path(folder) / "report.xml"
            yield report
            for case in ElementTree.parse(report).iter("testcase") if report.exists() else []:
                self._count(all(case.find(outcome) is None for outcome in ("failure", "error", "skipped")))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--only", default="", help="the programs to work on; all by default")
    parser.add_argument("--presets", required=True)
    parser.add_argument("--match", default="", help="part of the name of the tests, fuzzers or benchmarks to run")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--seconds", type=int, default=30, help="how long each fuzzer runs")
    parser.add_argument("steps", nargs="+", choices=[name for name in vars(Project) if not name.startswith("_")])
    options = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)

    project = Project(options)
    for step in options.steps:
        failed_before, start = project.failed, time.monotonic()
        has_succeeded = getattr(project, step)()
        print(f"== {step} {'done' if has_succeeded else 'FAILED'} in {time.monotonic() - start:.0f} s")
        if not has_succeeded and project.failed == failed_before:
            project.failed += 1
        if not has_succeeded and step == "build":
            break
    if project.passed or project.failed:
        print(f"{project.passed} passed, {project.failed} failed")
    return 1 if project.failed else 0


if __name__ == "__main__":
    sys.exit(main())
