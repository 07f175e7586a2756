"""Starting and ending the node: its command line, its scripts, and the files that it keeps."""

import os
import re
import struct
import subprocess
import time

import pytest

from channel import UdpChannel
from harness import PATIENCE
from node import BUILDS

STATE_FILES = ["BOOTPARA.CFG", "NET002.CFG", "NETROM.CFG"]
SETTINGS = ["my call N0NODE-5", "my alias HILLTOP", "my prompt hill>", "my tcall N0OP-1", "param boot l2sap 0x21",
            "param trans paclen 128", "param tnc timeout = 30", "param trans window 99999"]


def logged_texts(node):
    """The lines of KELO.LOG without date and time, and without the build's."""
    lines = re.sub(r" \(\w{3} [ \d]\d \d{4} \d\d:\d\d:\d\d\)", "", node.log).splitlines()
    return [re.fullmatch(r"\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d (.*)", line)[1] for line in lines]


def parameters(node, group):
    """What `param <group>` shows on the terminal."""
    node.terminal.tnc("M U")
    node.terminal.tnc(f"#t {group}")
    node.terminal.expect("Description")
    table = node.terminal.expect(re.compile(rb"\][^\r]*(\r\n?){3}"))
    return {name: int(value) for name, value in re.findall(r"\d (\w+) +(\d+) \[", table)}


@pytest.mark.parametrize("released", ["released", "released-mips"])
def test_starts_in_an_empty_folder_and_gives_the_terminal_back(start_node, released):
    node = start_node(build=released, wait=False)
    assert node.wait_until_up().replace("\n", "") == (
        "\r\r\r********** FastRadioORVA *********\r* KELO Router Firmware         *\r"
        "* DAMA/VELOXAHOST  Version  1.39 *\r*  500 channel    8192 KByte RAM *\r"
        "**********************************\r\r\rNode: ######:NOCALL\r")
    assert node.terminal.settings() != node.terminal.original_settings
    node.quit()
    assert node.terminal.settings() == node.terminal.original_settings
    assert os.get_blocking(node.terminal.line)
    assert logged_texts(node) == ["TERM    :*** Starting KELO V1.39", "TERM    :*** Normal end of KELO"]
    assert len(node.read("NETROM.CFG")) == 99


def test_settings_come_back_from_files_that_are_the_same_on_both_machines(start_node):
    host, mips = (start_node(build, build=build, boot=SETTINGS) for build in ("sanitised", "mips"))
    host.quit()
    mips.quit()
    for name in STATE_FILES:
        assert host.read(name) == mips.read(name), name
    assert logged_texts(host) == logged_texts(mips)

    node = start_node("sanitised", build="mips", boot=[], wait=False)
    banner = node.wait_until_up()
    assert "*   33 channel" in banner and banner.endswith("Node: HILLTO:N0NODE-5\r")
    assert parameters(node, "trans").items() >= {"paclen": 128, "window": 10}.items()
    assert parameters(node, "tnc")["timeout"] == 30


def test_the_start_scripts_run_in_order_with_their_substitutions(start_node, build):
    node = start_node(
        build=build,
        boot=["log boot# a comment", "no such command", "execute sub.txt one two", "greet 100%s"],
        autoexec=["log exec $x$"],
        files={"sub.NET": "log $2,$1,$3,$@\r\n", "GREETING.MAC": "start log $1 in a process\n"})
    assert logged_texts(node)[1:] == ["TERM    :boot", "TERM    :two,one,,one two", "log     :100%s in a process",
                                      "TERM    :exec x"]


def test_the_boot_script_can_wait_for_timers_and_for_input(start_node, build):
    node = start_node(build=build, clock_rate=50, boot=["reset", "shell echo hello | tee made", "log done"])
    assert logged_texts(node)[-2:] == ["TERM    :reset command canceled", "TERM    :done"]
    assert node.read("made") == b"hello\n"


def test_runaway_scripts_end(start_node, build):
    node = start_node(build=build, boot=["execute self", "log " + "x" * 5000, "wide " + "y" * 300, "log done"],
                      files={"self.NET": "execute self\n", "WIDE.MAC": "log " + "$@" * 20 + "\n"})
    assert "yyy" not in node.log
    assert logged_texts(node)[-1] == "TERM    :done"


def test_commands_that_need_a_session_do_nothing_in_a_script(start_node):
    lines = ["bbs", "quit", "exit", "c! 0:N0DX", "null", "sysop"]
    node = start_node(boot=lines, autoexec=[f"start {line}" for line in lines] + ["log done"])
    assert logged_texts(node)[1:] == ["TERM    :done"]


def test_prgexit_saves_nothing(start_node):
    node = start_node(autoexec=["prgexit"], wait=False)
    assert node.wait_for_exit() == 0
    assert logged_texts(node)[-1] == "TERM    :prgexit"
    assert not (node.folder / "NETROM.CFG").exists()
    assert node.terminal.settings() == node.terminal.original_settings


@pytest.mark.parametrize("option", ["-c", "-C", None])
def test_the_command_line_names_the_terminal_and_the_boot_script(start_node, option):
    node = start_node(device_option=option, arguments=["other"], boot=["log usual"], files={"other.NET": "log other"})
    assert logged_texts(node)[1:] == ["TERM    :other"]


USAGE = "kelo -[opt] [<boot-cmd-file>]\nopt:      c <com> communications device\n\n\n\texample: kelo -c /dev/ptype\n"


@pytest.mark.parametrize("arguments, status, output, errors", [
    (["-x"], 0, "kelo: illegal option -- x\n" + USAGE, ""),
    (["-c"], 0, "kelo: option requires an argument -- c\n" + USAGE, ""),
    (["-c", "/" + "long/" * 100], 1, "", "term open: No such file or directory\n"),
    ([], 1, "", "ioctl 1: Inappropriate ioctl for device\n"),
])
def test_a_wrong_start_says_why_and_touches_no_file(tmp_path, arguments, status, output, errors):
    result = subprocess.run(["kelo", *arguments], executable=BUILDS["sanitised"]()[0], cwd=tmp_path, input="",
                            capture_output=True, text=True, timeout=PATIENCE)
    assert (result.returncode, result.stdout, result.stderr) == (status, output, errors)
    assert not list(tmp_path.iterdir())


DAMAGES = {
    "cut": lambda content: content[:len(content) * 2 // 5],
    "zeros": lambda content: content[:4] + bytes(len(content) - 4),
    "ones": lambda content: content[:4] + b"\xff" * (len(content) - 4),
}


@pytest.mark.parametrize("damage", DAMAGES)
def test_damaged_files_give_the_defaults_and_cost_no_good_file(start_node, damage):
    first = start_node(boot=SETTINGS)
    first.quit()
    good = first.read("NET002.CFG")
    damaged = {name: DAMAGES[damage](first.read(name)) for name in ("BOOTPARA.CFG", "NETROM.CFG")}

    node = start_node(boot=[], files=damaged)
    assert node.read("NET002.CFG") == good
    assert parameters(node, "boot")["l2sap"] == 500
    assert parameters(node, "trans")["paclen"] == 236
    assert parameters(node, "tnc")["timeout"] == 30


def test_a_foreign_tnc_configuration_is_deleted_and_ends_the_node(start_node):
    node = start_node(files={"NET002.CFG": "something else" * 100, "NETROM.CFG": "untouched"}, wait=False)
    assert node.wait_for_exit() == 0
    assert logged_texts(node)[-1] == "TERM    :*** Normal end of KELO"
    assert not (node.folder / "NET002.CFG").exists()
    assert node.read("NETROM.CFG") == b"untouched"


def test_the_largest_sizes_start(start_node, build):
    sizes = struct.pack("<9H", 18, 4000, 4000, 4000, 4000, 4000, 250, 250, 1000)
    node = start_node(build=build, files={"BOOTPARA.CFG": sizes}, wait=False)
    assert "* 4000 channel" in node.wait_until_up()
    node.quit()


def start_with_free_memory(start_node, free):
    """Starts a node that alone sees another /proc/meminfo."""
    wrapper = ["unshare", "--mount", "sh", "-c", 'mount --bind meminfo /proc/meminfo && exec "$@"', "sh"]
    return start_node(str(free), wrapper=wrapper, files={"meminfo": f"Mem: 9000000 1 {free}\n"}, wait=False)


def test_the_free_memory_decides_the_sizes(start_node):
    assert "*  120 channel     976 KByte" in start_with_free_memory(start_node, 1_000_000).wait_until_up()
    assert "*   20 channel      16 KByte" in start_with_free_memory(start_node, 4000 + 36 * 364).wait_until_up()
    starved = start_with_free_memory(start_node, 4000 + 36 * 364 - 1)
    assert starved.wait_for_exit() == -16 % 256
    assert starved.terminal.settings() == starved.terminal.original_settings


def test_the_start_is_reported_after_an_hour_across_the_clock_wrap(start_node):
    first = start_node()
    first.terminal.tnc("M U")
    first.quit()
    rate, started = 2400, time.monotonic()
    node = start_node(clock_rate=rate, clock_start=2**32 - 1_800_000)
    node.terminal.expect(re.compile(rb"MSG +:LINUX/MIPSel KELO V1\.39 at \d\d:\d\d:\d\d\r"))
    assert (time.monotonic() - started) * rate >= 3600
    assert "MSG" not in node.log


@pytest.mark.usefixtures("network")
def test_a_connected_user_sees_the_processes_of_the_node(start_node, build):
    with UdpChannel() as channel:
        start_node(build=build, boot=["my call N0NODE", channel.attach(port=0)])
        link = channel.station("AB1CD").connect("N0NODE")
        link.expect("=>")
        rows = re.findall(r"[0-9A-F]{8}[ \d]+ 6144 (\d{4}) \d{4} 00000000 (\S+)", link.command("ps +"))
        unused = {name: int(count) for count, name in rows}
        assert unused.keys() >= {"TERM", "Ghostbuster", "HDLC", "TIMER", "MSG", "AB1CD"} and "BOOT" not in unused
        assert all(3000 < count < 6144 for count in unused.values()), unused
