"""A private PulseAudio server whose null sinks stand in for radios and loudspeakers."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from harness import wait_until
from harness.processes import Processes


class SoundServer(Processes):
    """What is played to a sink can be recorded from the source "<sink>.monitor"."""

    def __init__(self, folder):
        super().__init__(folder)
        # A socket's path must be short, which a test's own folder need not be.
        self.home = Path(tempfile.mkdtemp(prefix="pulse"))
        socket = self.home / "socket"
        self.variables = {"PULSE_SERVER": f"unix:{socket}"}
        self.start("pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm", "--use-pid-file=no",
                   "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
                   env={"PATH": os.environ["PATH"], "HOME": self.home, "XDG_RUNTIME_DIR": self.home})
        wait_until(lambda: self.control("info").returncode == 0, "the sound server")

    def control(self, *arguments):
        """Runs pactl."""
        return subprocess.run(["pactl", *arguments], env=os.environ | self.variables, capture_output=True, text=True)

    def add_sink(self, name, rate=48000):
        self.control("load-module", "module-null-sink", f"sink_name={name}", f"rate={rate}",
                     "norewinds=1").check_returncode()

    def routing(self, plays_to, listens_to=None):
        """The environment variables for a program that plays to one sink and records what is played to another."""
        return self.variables | {"PULSE_SINK": plays_to, "PULSE_SOURCE": f"{listens_to or plays_to}.monitor"}

    def play(self, sink, wav_file):
        """Starts playing a file; the process ends with the sound."""
        return self.start("paplay", f"--device={sink}", "--latency-msec=100", wav_file, env=os.environ | self.variables)

    def record(self, sink, raw_file, rate=48000):
        """Starts recording a sink as 16-bit stereo samples into a file that grows until the process is stopped."""
        with open(raw_file, "wb") as output:
            recorder = self.start("parec", f"--device={sink}.monitor", "--format=s16le", "--channels=2",
                                  f"--rate={rate}", "--latency-msec=50", stdout=output, env=os.environ | self.variables)
        wait_until(lambda: raw_file.stat().st_size, "the recording to begin")
        return recorder

    def __exit__(self, *exception):
        super().__exit__(*exception)
        shutil.rmtree(self.home)
