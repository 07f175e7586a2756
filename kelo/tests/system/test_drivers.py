"""Every driver carries a station's session between the running node and a scripted device."""

import contextlib
import re
import select

import pytest

import devices
from ax25 import Frame
from channel import KissChannel, Pty, UdpChannel
from harness import PATIENCE

CHANNELS = [UdpChannel, KissChannel, devices.SmackChannel, devices.RmncChannel, devices.KjeloChannel,
            devices.TrkissChannel, devices.TrsmackChannel, devices.SrpmChannel, devices.AxipChannel,
            devices.KernelChannel, devices.BareKernelChannel]


def say_hello(channel, call="AB1CD"):
    link = channel.station(call).connect("N0NODE")
    link.expect("=>")
    assert "hello\n" in link.command("echo hello")
    link.send_line("quit")
    link.wait_disconnected()
    assert link.ended_by == "DISC"


@pytest.mark.parametrize("make_channel", CHANNELS, ids=lambda channel: channel.__name__)
def test_a_session_and_the_longest_frame_pass(network, start_node, make_channel):
    with make_channel() as channel:
        node = start_node(boot=["my call N0NODE", channel.attach(port=3)])
        say_hello(channel)

        every_byte, path = bytes(range(256)), [f"DIGI{number}" for number in range(7)]
        channel.station("AB2CD").send_ui("CQ", every_byte, via=["N0NODE", *path])
        channel.expect_frame("UI", info=every_byte, via=("N0NODE*", *path))
        node.quit()


@pytest.mark.parametrize("make_channel", [UdpChannel, devices.RmncChannel], ids=lambda channel: channel.__name__)
def test_sockets_and_serial_lines_work_on_mips(start_node, make_channel):
    with make_channel() as channel:
        start_node(build="mips", boot=["my call N0NODE", channel.attach()])
        say_hello(channel)


def test_slip_carries_datagrams_after_noise_on_the_line(start_node, bridge):
    node = bridge.start_node(start_node, clock_rate=5)
    bridge.line.write(b"\xdb\xc0\x45\xc0" + b"\x45" * 2049 + b"\xc0")
    assert bridge.ping(size=1400)
    node.quit()


def test_the_terminal_reaches_its_own_node_through_an_echo_port(start_node):
    terminal = start_node(boot=["my call N0NODE", "attach null echo 4/2"]).terminal
    for command in ("S1", "I N0OP", "C 5:N0NODE"):
        terminal.tnc(command)
    terminal.expect("=>")
    terminal.send("saps 1\r")
    terminal.expect(re.compile(rb"ECHO Driver \w+ +\d+ \d+ [1-9]\d+ byte [1-9]\d* frames"))


def test_the_boot_script_can_detach_and_attach_again(start_node):
    with KissChannel() as first, devices.SrpmChannel() as second, UdpChannel() as third:
        start_node(boot=["my call N0NODE", first.attach(), "detach sdev0", second.attach(), "detach sdev0",
                         third.attach(), "detach ip0", "attach com1 kiss", third.attach()])
        say_hello(third)


def test_a_kiss_tnc_gets_the_stored_settings_at_the_next_start(start_node):
    with KissChannel() as channel:
        start_node(boot=["my call N0NODE", channel.attach(), "port 0 txdelay 370"]).quit()
    with KissChannel() as channel:
        start_node(boot=["my call N0NODE", channel.attach()])
        channel.wait(lambda: (1, 37) in channel.parameters, lambda: f"the txdelay in {channel.parameters}")


def test_a_tnc_that_takes_nothing_does_not_stop_the_other_ports(start_node):
    with KissChannel() as stuck, UdpChannel() as channel:
        start_node(boot=["my call N0NODE", stuck.attach(port=0), channel.attach(port=1)])
        with stuck.changed:  # keeps the channel from reading its line
            for _ in range(400):
                stuck.send(Frame("AB1CD", "CQ", "UI", bytes(256), via=("N0NODE",)))
            say_hello(channel)
        say_hello(stuck, "AB2CD")
        repeated = [frame.info for frame in stuck.heard if frame.kind == "UI"]
        assert set(repeated) == {bytes(256)} and len(repeated) < 400


def test_kernel_interfaces_share_a_socket_and_survive_bad_packets(network, start_node):
    with devices.KernelChannel("ax0") as gone, devices.KernelChannel("radio1") as channel:
        start_node(boot=["my call N0NODE", gone.attach(port=0), channel.attach(port=1), "detach ax0",
                         "port 1 persist 77"], clock_rate=10)
        channel.wait(lambda: (2, 77) in channel.parameters, lambda: f"the persistence in {channel.parameters}")

        request = bytes(Frame("AB2CD", "N0NODE", "SABM", poll=True))
        gone.write_frame(request)
        for packet in (b"\0" + request[:12], b"\x01" + request, b"\0" + request + bytes(400)):
            channel.write_packet(packet)
        say_hello(channel)
        assert not [frame for frame in gone.heard + channel.heard if frame.dest == "AB2CD"]


def test_cu_joins_a_station_to_a_line_until_it_disconnects(start_node):
    with UdpChannel() as channel, contextlib.closing(Pty()) as line:
        node = start_node(boot=["my call N0NODE", channel.attach()],
                          files={"modem.MAC": f"sys cu sdev1 9600 {line.path}\n"})
        link = channel.station("AB1CD").connect("N0NODE")
        link.expect("=>")
        link.send_line("modem")
        link.expect("CU driver attached to SDEV1\n")

        link.send(b"ATZ\r\x1b\0")
        typed = b""
        while len(typed) < 6 and select.select([line], [], [], PATIENCE)[0]:
            typed += line.read()
        assert typed == b"ATZ\r\x1b\0"
        line.write(bytes(range(256)) * 8)
        assert link.read(2048) == bytes(range(256)) * 8

        watcher = channel.station("AB2CD").connect("N0NODE")
        watcher.expect("=>")
        assert "SDEV1   : CU Driver: 9600 Baud\n" in watcher.command("saps 1")
        link.disconnect()
        node.wait_until(lambda: "SDEV1" not in watcher.command("saps 1"), "the device to be free")
