"""What a stranger on the IP side can do to other people's TCP connections: hand-made segments from scapy."""

import ftplib
import random
import re
import socket
import time

import pytest
from scapy.layers.inet import IP, TCP

from clients import PORTS, LineClient, curl
from harness import PATIENCE, wait_until
from harness.network import ip
from tun import HOST, NODE

SECOND = "44.0.0.3"
WINDOW = 2048
CONNECT_SECONDS = 10  # time for one repetition of the kernel's SYN


def free_buffers(node):
    """The pool's free count, asked by a TNC command, which itself takes none."""
    node.terminal.tnc("@B")
    return int(node.terminal.expect(re.compile(rb"\* \d+ \*")).split()[-2])


def test_a_flood_of_half_open_connections_shuts_out_nobody(site):
    node = site.start("httpd", "ftpd", files={"index.htm": "page", "ftpuser.net": "AB1CD pw\n"},
                      ip_script=[f"iproute add default slip {HOST}"])
    with site.log_in("AB1OBS") as observer:
        wait_until(lambda: observer.command("user").count("<->") == 1, "the end of the session that found telnetd")
        idle = free_buffers(node)
        for number in range(300):
            source = f"10.1.{number >> 8}.{number & 0xFF}"
            port = (PORTS["telnetd"], PORTS["ftpd"], PORTS["httpd"])[number % 3]
            site.bridge.inject(bytes(IP(src=source, dst=NODE) / TCP(sport=1024 + number, dport=port, flags="S")))
        node.wait_until(lambda: site.bridge.ping(timeout=1), "an answer behind the flood")

        user = LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS))
        with user, ftplib.FTP(NODE, timeout=CONNECT_SECONDS) as ftp:
            user.expect("Login: ")
            user.command("AB1CD")
            assert ftp.login("AB1CD", "pw").startswith("230")
            for passive in (True, False):  # a data connection is the node's own listener or its own open
                ftp.set_pasv(passive)
                assert "ftpuser.net" in ftp.nlst(), passive
            assert curl("--connect-timeout", str(CONNECT_SECONDS), f"http://{NODE}/") == b"page"
            assert observer.command("netstat").count("SYNRCVD") > 20
        wait_until(lambda: free_buffers(node) == idle, "the buffers back in the pool")


def test_silent_connections_are_let_go_and_no_address_takes_more_than_a_quarter(site):
    servers = ("telnetd", "ftpd", "httpd", "pop3d", "smtpd")
    node = site.start(*servers[1:], files={"index.htm": "page"}, ip_script=[f"arp add {SECOND} slip sdev0"],
                      clock_rate=10)
    ip(f"address add {SECOND}/32 dev tun0")

    silent, refused = [], 0
    for number in range(40):
        try:
            silent.append(socket.create_connection((NODE, PORTS[servers[number % 5]]), CONNECT_SECONDS))
        except ConnectionRefusedError:
            refused += 1
    assert (len(silent), refused) == (10, 30)

    user = LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS, (SECOND, 0)))
    with user:
        user.expect("Login: ")
        user.command("AB1CD")
        assert curl("--interface", SECOND, f"http://{NODE}/") == b"page"

        # The node's minute lasts six seconds here, and its inactivity timeout of two hours twelve minutes.
        for connection in silent:
            with LineClient(connection) as client:
                connection.settimeout(PATIENCE)
                client.read_to_end()
        node.skip_time()
        assert user.command("echo still here") == "\nstill here\n"
    site.log_in().connection.close()


def non_reader(port):
    """A connection to the node whose window closes at once, since its owner reads nothing."""
    connection = socket.socket()
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
    connection.connect((NODE, port))
    return connection


def queued(user, connections):
    """What the node has yet to send on each of `connections` that it still has, as `netstat` tells `user`."""
    ports = {str(connection.getsockname()[1]) for connection in connections}
    rows = [line.split() for line in user.command("netstat").splitlines()]
    return [int(row[2]) for row in rows if row[:1] == ["tcp"] and row[5] in ports]


def test_clients_that_never_read_their_greeting_are_let_go_too(site):
    """A greeting larger than their windows keeps the node waiting for room to send, and that wait ends as well."""
    site.start(files={"TELNET.TXT": "Welcome to the node. " * 1400}, clock_rate=10)
    with site.log_in() as user:
        stalled = [non_reader(PORTS["telnetd"]) for _ in range(3)]
        wait_until(lambda: len(queued(user, stalled)) == 3 and all(queued(user, stalled)),
                   "the node's output held up by their windows")
        wait_until(lambda: not queued(user, stalled), "the end of their connections")  # a node minute lasts 6 s here
        assert user.command("echo still here") == "\nstill here\n"
        for connection in stalled:
            connection.close()


def test_a_web_client_is_served_while_it_takes_its_page_and_let_go_once_it_takes_nothing_for_a_minute(site):
    rate = 20
    page = random.Random(1).randbytes(400_000)
    site.start("httpd", files={"big.gif": page, "small.gif": page[:12_000]}, clock_rate=rate)
    with site.log_in() as user:
        stalled, slow = non_reader(PORTS["httpd"]), non_reader(PORTS["httpd"])
        for connection, path in ((stalled, "/big.gif"), (slow, "/small.gif")):
            connection.sendall(f"GET {path} HTTP/1.0\r\n\r\n".encode())
        wait_until(lambda: queued(user, [stalled]), "the page held up by the window")

        received = b""
        while data := slow.recv(2048):
            received += data
            time.sleep(30 / rate)  # half a node minute between reads
        assert received.endswith(b"\r\n\r\n" + page[:12_000])
        wait_until(lambda: not queued(user, [stalled]), "the end of the connection that reads nothing")
        assert user.command("echo still here") == "\nstill here\n"
        for connection in (stalled, slow):
            connection.close()


def test_an_ftp_download_that_is_never_read_is_let_go_after_a_minute(site):
    site.start("ftpd", files={"big.bin": random.Random(1).randbytes(400_000), "ftpuser.net": "AB1CD pw\n"},
               clock_rate=5)
    with ftplib.FTP(NODE, timeout=PATIENCE) as ftp:
        ftp.login("AB1CD", "pw")
        with non_reader(ftplib.parse227(ftp.sendcmd("PASV"))[1]):
            assert ftp.sendcmd("RETR big.bin").startswith("150")
            with pytest.raises(ftplib.error_temp, match="^450"):
                ftp.getresp()  # twelve seconds here; ten node minutes would be two
        assert ftp.voidcmd("NOOP").startswith("200")


def test_an_ftp_download_read_slowly_to_its_end_is_served_whole(site):
    """Also what is still on its way when the file has been read out needs only that the client takes some of it."""
    rate = 10
    data = random.Random(1).randbytes(4000)
    site.start("ftpd", files={"f.bin": data, "ftpuser.net": "AB1CD pw\n"}, clock_rate=rate)
    with ftplib.FTP(NODE, timeout=PATIENCE) as ftp:
        ftp.login("AB1CD", "pw")
        with non_reader(ftplib.parse227(ftp.sendcmd("PASV"))[1]) as slow:
            assert ftp.sendcmd("RETR f.bin").startswith("150")
            received = b""
            while piece := slow.recv(512):
                received += piece
                time.sleep(20 / rate)  # half a kilobyte every twenty node seconds: in a minute less than the ring holds
        assert received == data
        assert ftp.voidresp().startswith("226")


def test_an_smtp_conversation_that_falls_silent_is_closed_after_five_minutes(site):
    rate = 20
    site.start("smtpd", clock_rate=rate)
    with site.connect("smtpd") as client:
        client.expect("Ready\n")
        assert client.ask("HELO host") == "250 N0NODE"
        for _ in range(2):  # each command has five minutes, not the whole conversation
            time.sleep(180 / rate)
            assert client.ask("NOOP") == "200 Idle"
        client.connection.settimeout(PATIENCE)  # the inactivity timeout of two hours would be six minutes here
        assert "221 N0NODE Service closing transmission channel" in client.read_to_end()


class Watch:
    """What the bridge carries of one connection to the node's telnet server, as scapy's TCP layers."""

    def __init__(self, bridge, port):
        self.bridge, self.port = bridge, port
        self.to_node, self.from_node = [], []
        bridge.lose = self._note

    def _note(self, datagram, to_node):
        segment = IP(datagram).getlayer(TCP)
        if segment is not None and (segment.sport if to_node else segment.dport) == self.port:
            (self.to_node if to_node else self.from_node).append(segment)
        return False

    @staticmethod
    def following(segments):
        """The sequence number that follows the last of `segments`."""
        return (segments[-1].seq + len(segments[-1].payload)) % (1 << 32)

    def inject(self, flags, seq, ack=0):
        """Sends the node a segment as if from the client."""
        self.bridge.inject(bytes(IP(src=HOST, dst=NODE) / TCP(sport=self.port, dport=PORTS["telnetd"], flags=flags,
                                                          seq=seq % (1 << 32), ack=ack)))


def test_only_a_reset_at_the_next_sequence_number_cuts_a_telnet_session(site):
    """A reset elsewhere in the window, or a SYN anywhere in it, is answered with an acknowledgement instead."""
    site.start()
    with site.log_in() as user:
        watch = Watch(site.bridge, user.connection.getsockname()[1])
        assert user.command("echo one") == "\none\n"
        expected, heard = watch.following(watch.to_node), len(watch.from_node)

        watch.inject("R", expected + WINDOW + 1000)
        watch.inject("R", expected + 1000)
        watch.inject("S", expected + 1000)
        challenge = wait_until(
            lambda: [it for it in watch.from_node[heard:] if it.flags == "A" and it.ack == expected][1:],
            "an acknowledgement of the reset and of the SYN in the window")
        assert len(challenge) == 1 and not any("R" in it.flags for it in watch.from_node)
        assert user.command("echo two") == "\ntwo\n"

        expected = watch.following(watch.to_node)
        watch.inject("R", expected)
        watch.inject("A", expected, watch.following(watch.from_node))
        wait_until(lambda: any(it.flags == "R" for it in watch.from_node), "the reset of a connection that has ended")
