"""A private network namespace, in which fixed ports and addresses collide with nothing."""

import contextlib
import ctypes
import os
import subprocess

CLONE_NEWNET = 0x40000000
libc = ctypes.CDLL(None, use_errno=True)


def _checked(result):
    if result != 0:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))


def ip(arguments):
    """Runs the `ip` command, such as ip("link set tun0 up")."""
    subprocess.run(["ip", *arguments.split()], check=True, env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"})


@contextlib.contextmanager
def private_network():
    """Moves this thread, and the threads and programs that it starts, into a new namespace with only a loopback."""
    with open("/proc/thread-self/ns/net") as previous:
        _checked(libc.unshare(CLONE_NEWNET))
        try:
            ip("link set lo up")
            yield
        finally:
            _checked(libc.setns(previous.fileno(), CLONE_NEWNET))
