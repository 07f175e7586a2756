"""Damaged payloads and unfit machines: the installer says so and leaves the machine alone."""

import contextlib
import shutil
import subprocess
from dataclasses import replace

import pytest

import pack
from installer import AGREEMENT, LOCATIONS, WELCOME, small_entries


@pytest.fixture(autouse=True)
def nothing_is_installed(installer):
    yield
    assert not installer.folder.exists()


def payload(without=None, *added):
    entries = small_entries() | {(entry.group, entry.name): entry for entry in added}
    return pack.container([entry for entry in entries.values() if entry.name != without])


def cut_bitmap():
    entry = small_entries()[1, "slogan.bmp"]
    return payload(None, replace(entry, data=entry.data[:-1]))


def flipped_bit():
    damaged = bytearray(payload())
    damaged[damaged.index(b"VEMSTUD.EXE\0") + 100] ^= 1
    return bytes(damaged)


@pytest.mark.parametrize("damaged", [lambda: payload()[:-100], lambda: payload("?Date"), cut_bitmap],
                         ids=["cut short", "missing text", "cut bitmap"])
def test_an_unusable_payload_fails_at_the_start(installer, damaged):
    installer.start(damaged())
    installer.press(installer.wait_for("VemSetup failed!"), "OK")
    installer.wait_for_exit(1)


@pytest.mark.parametrize("damaged", [flipped_bit, lambda: payload(None, pack.Entry(10, r"..\escaped", b"x"))],
                         ids=["flipped bit", "escaping name"])
def test_a_corrupt_payload_is_refused_before_anything_is_written(installer, damaged):
    installer.start(damaged())
    installer.begin()
    installer.press(installer.wait_for("This setup file is corrupt!"), "OK")
    installer.wait_for_exit()


def test_a_missing_agreement_ends_the_setup_and_a_damaged_sound_does_not(installer):
    installer.start(payload("agreement.txt", pack.Entry(1, "VemSetupIntro2.vem", b"Vem^Media!\3\0" + b"\xff" * 99)))
    installer.press(installer.wait_for(WELCOME), "Next --->")
    installer.press(installer.wait_for("VemSetup encountered an error!"), "OK")
    installer.wait_for_exit()


@contextlib.contextmanager
def small_disk(folder, size):
    """`folder` as a disk of its own that holds `size` bytes."""
    folder.mkdir()
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "none", folder], check=True)
    try:
        yield
    finally:
        subprocess.run(["umount", folder], check=True)
        folder.rmdir()


def test_a_full_disk_ends_the_install_with_its_error_box(installer):
    """A setup that has begun exits with 0 however it ends, a failed one too: the user learns of the failure from the box."""
    with small_disk(installer.folder, "8k"):
        installer.start()
        installer.begin()
        installer.press(installer.wait_for("VemSetup encountered a file I/O error."), "OK")
        installer.wait_for_exit(0)
        assert not (installer.folder / "VEMDJ.vsi").exists()


def test_too_little_space_keeps_the_page(installer):
    largest = 0xFFFFFFFF
    count = 2 * shutil.disk_usage(installer.desktop.drive_c).free // largest + 1
    installer.start(payload(None, *(pack.Entry(10, str(i), b"", size=largest) for i in range(count))))
    installer.begin()
    installer.dismiss(installer.wait_for(r"sufficient disk space on drive C:\ to install VemDJ Demo."), "OK")

    installer.press(installer.wait_for(LOCATIONS), "<--- Back")
    installer.press(installer.wait_for(AGREEMENT), "<--- Back")
    installer.press(installer.wait_for(WELCOME), "Exit Setup")
    installer.wait_for_exit()


def test_windows_nt_4_is_refused_at_once_and_again(installer):
    installer.pretend("nt40")
    installer.start()
    page = installer.reach_locations()
    installer.dismiss(installer.wait_for("is not compatible with the version of Windows"), "OK")
    installer.press(page, "Begin Installing Files --->")
    installer.dismiss(installer.wait_for("Please check our website at www.vemlabs.example"), "OK")
    installer.close(page)
    installer.wait_for_exit()
