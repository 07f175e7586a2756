"""What a stranger on the IP side can do to other people's TCP connections: hand-made segments from scapy."""

import contextlib
import ftplib
import random
import re
import socket
import subprocess
import threading
import time

import pytest
from scapy.layers.inet import IP, TCP

from clients import PORTS, LineClient, curl
from harness import PATIENCE, wait_until
from harness.network import ip
from tun import HOST, NODE, ends, ends_of
from worker import Background

SECOND = "44.0.0.3"
WINDOW = 2048
CONNECT_SECONDS = 10  # time for one repetition of the kernel's SYN
SERVERS = ("httpd", "ftpd", "smtpd", "pop3d")  # with telnetd, five listeners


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

    def __init__(self, bridge, connection):
        self.bridge, self.ends = bridge, ends_of(connection)
        self.port = self.ends[0][1]
        self.to_node, self.from_node = [], []
        bridge.lose = self._note

    def _note(self, datagram, to_node):
        if ends(datagram, to_node) == self.ends:
            (self.to_node if to_node else self.from_node).append(IP(datagram).getlayer(TCP))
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
        watch = Watch(site.bridge, user.connection)
        assert user.command("echo one") == "\none\n"
        expected, heard = watch.following(watch.to_node), len(watch.from_node)

        def challenges():
            return [it for it in watch.from_node[heard:] if it.flags == "A" and it.ack == expected]

        watch.inject("R", expected + WINDOW + 1000)
        watch.inject("R", expected + 1000)
        wait_until(challenges, "an acknowledgement of the reset in the window")
        # A second one goes out only after half a second.
        wait_until(lambda: watch.inject("S", expected + 1000) or challenges()[1:], "one of a SYN in the window")
        assert not any("R" in it.flags for it in watch.from_node)
        assert user.command("echo two") == "\ntwo\n"

        expected = watch.following(watch.to_node)
        watch.inject("R", expected)
        watch.inject("A", expected, watch.following(watch.from_node))
        wait_until(lambda: any(it.flags == "R" for it in watch.from_node), "the reset of a connection that has ended")


class SynFlood(Background):
    """SYNs from made-up addresses to the node's web server, `rate` a second, until the end of its scope."""

    def __init__(self, bridge, rate):
        super().__init__()
        self.bridge, self.rate, self.sent = bridge, rate, 0

    def _run(self):
        start = time.monotonic()
        while self._running:
            while self.sent < (time.monotonic() - start) * self.rate:
                source = f"10.2.{random.randrange(256)}.{random.randrange(1, 255)}"
                self.bridge.inject(bytes(IP(src=source, dst=NODE) / TCP(sport=random.randrange(1024, 65536),
                                                                      dport=PORTS["httpd"], flags="S")))
                self.sent += 1
            time.sleep(0.01)


def test_syns_forged_from_an_address_lock_it_out_of_nothing(site):
    """The node answers a SYN without keeping anything, so their number does not matter."""
    site.start("httpd", files={"index.htm": "page"}, ip_script=[f"arp add {SECOND} slip sdev0"])
    ip(f"address add {SECOND}/32 dev tun0")

    # A firewall drops the answers, so the kernel does not reset them.
    site.bridge.lose = lambda datagram, to_node: not to_node and IP(datagram).dst == SECOND
    for port in range(40):
        site.bridge.inject(bytes(IP(src=SECOND, dst=NODE) / TCP(sport=3000 + port, dport=PORTS["telnetd"],
                                                              flags="S")))
    wait_until(lambda: site.bridge.ping(timeout=1), "an answer behind the SYNs")
    site.bridge.lose = None
    user = LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS, (SECOND, 0)))
    with user:
        user.expect("Login: ")
        user.command("AB1CD")
        assert curl("--connect-timeout", str(CONNECT_SECONDS), "--interface", SECOND, f"http://{NODE}/") == b"page"



def test_a_client_whose_handshake_takes_seconds_gets_its_page_under_a_flood_of_syns(site):
    """A client on a slow link, played by hand: its ACK and request come 2 s after the SYN ACK, under 100 SYNs a second."""
    site.start("httpd", files={"index.htm": "page"})
    port, heard = 4321, []
    # By the whole connection: a forged SYN may come from the same port.
    connection = ((HOST, port), (NODE, PORTS["httpd"]))
    site.bridge.lose = lambda datagram, to_node: (not to_node and ends(datagram, to_node) == connection
                                                  and not heard.append(IP(datagram).getlayer(TCP)))

    def client(flags, seq, ack=0, data=b""):
        return bytes(IP(src=HOST, dst=NODE) / TCP(sport=port, dport=PORTS["httpd"], flags=flags, seq=seq, ack=ack)
                     / data)

    with SynFlood(site.bridge, rate=100) as forger:
        site.bridge.inject(client("S", 1000))
        answer = wait_until(lambda: heard[:1], "the SYN ACK")[0]
        assert answer.flags == "SA"
        wait_until(lambda: forger.sent >= 200, "two seconds of forged SYNs")
        site.bridge.inject(client("PA", 1001, answer.seq + 1, b"GET / HTTP/1.0\r\n\r\n"))
        page = wait_until(lambda: any("R" in it.flags for it in heard) or
                          b"page" in b"".join(bytes(it.payload) for it in heard), "the page or a reset")
        assert page and not any("R" in it.flags for it in heard)
        site.bridge.inject(client("R", 1001 + 18))


def test_a_flood_of_in_window_resets_draws_a_handful_of_acknowledgements(site):
    site.start(clock_rate=1)
    with site.log_in() as user:
        watch = Watch(site.bridge, user.connection)
        assert user.command("echo one") == "\none\n"
        expected, heard = watch.following(watch.to_node), len(watch.from_node)
        for offset in range(2000):
            watch.inject("R", expected + 1 + offset % 1000)
        wait_until(lambda: site.bridge.ping(timeout=1), "an answer behind the resets")
        challenges = [it for it in watch.from_node[heard:] if it.flags == "A" and it.ack == expected]
        assert 1 <= len(challenges) <= 5
        assert user.command("echo still here") == "\nstill here\n"


TCP_INFO, ESTABLISHED = 11, 1


class KeptConnections(Background):
    """`count` connections from one address, each opened by `opener(address, number)` (a socket, or None when the
    node refused it) and opened again as soon as the node has dropped it."""

    def __init__(self, address, opener, count=10):
        super().__init__()
        self.address, self._opener = address, opener
        self.opened = self.held = 0
        self._connections = [None] * count

    def __exit__(self, *_):
        super().__exit__()
        for connection in self._connections:
            if connection:
                connection.close()

    @staticmethod
    def _holds(connection):
        return connection.getsockopt(socket.SOL_TCP, TCP_INFO, 1)[0] == ESTABLISHED

    def _run(self):
        while self._running:
            for number, connection in enumerate(self._connections):
                if connection is None or not self._holds(connection):
                    if connection:
                        connection.close()
                    self._connections[number] = self._opener(self.address, number)
                    self.opened += self._connections[number] is not None
            self.held = sum(1 for connection in self._connections if connection and self._holds(connection))
            time.sleep(0.05)


def stranger_socket(address):
    connection = socket.socket()
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
    connection.bind((address, 0))
    connection.settimeout(CONNECT_SECONDS)
    return connection


def needing_no_login(address, number):
    """Silent telnet, an HTTP request for a large page that is never read, or SMTP after HELO."""
    kind = ("telnetd", "httpd", "smtpd")[number % 3]
    connection = stranger_socket(address)
    try:
        connection.connect((NODE, PORTS[kind]))
        connection.sendall({"telnetd": b"", "httpd": b"GET /big.htm HTTP/1.0\r\n\r\n",
                            "smtpd": b"HELO stranger\r\n"}[kind])
    except OSError:
        connection.close()
        return None
    return connection


def silent_telnet(address, _):
    return needing_no_login(address, 0)


def made_up_login(address, _):
    """A telnet session logged in with a callsign made up for it, which then says nothing."""
    connection = stranger_socket(address)
    try:
        connection.connect((NODE, PORTS["telnetd"]))
        client = LineClient(connection)
        client.expect("Login: ")
        client.command(f"N{random.randrange(10)}{''.join(random.choices('ABCDEFGHIJKLMNOPQRSTUVWXYZ', k=3))}")
    except (OSError, AssertionError):
        connection.close()
        return None
    return connection


def served(attempt):
    """Whether `attempt()` went through: a client whom the node reset or kept out is not served."""
    try:
        return attempt()
    except (OSError, AssertionError, subprocess.SubprocessError):
        return False


def telnet_login():
    """A client held off for room waits for its greeting up to a minute of the node's, and is reset when it gets none."""
    with LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS)) as user:
        user.connection.settimeout(PATIENCE)
        user.expect("Login: ")
        user.connection.settimeout(CONNECT_SECONDS)
        for letter in "AB1CD":
            user.connection.sendall(letter.encode())  # typed, one key at a time
        user.command("")
        return user.command("echo still here") == "\nstill here\n"


def test_four_addresses_that_hold_their_shares_keep_out_no_fifth(site):
    """When the table is full, a newcomer takes the place of the stranger that has gone longest without progress, once
    one has gone the grace without any."""
    holders = [f"44.0.0.{number}" for number in range(3, 7)]
    site.start("httpd", "smtpd", files={"index.htm": "page", "big.htm": "x" * 400_000},
               ip_script=[f"arp add {address} slip sdev0" for address in holders])
    for address in holders:
        ip(f"address add {address}/32 dev tun0")
    with contextlib.ExitStack() as stack:
        held = [stack.enter_context(KeptConnections(address, needing_no_login)) for address in holders]
        wait_until(lambda: sum(it.held for it in held) >= 38, "the table held by four addresses")
        for _ in range(3):
            user = LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS))
            with user:
                user.connection.settimeout(PATIENCE)  # held off while every stranger is fresher than the grace
                user.expect("Login: ")
                user.command("AB1CD")
                assert curl("--connect-timeout", str(CONNECT_SECONDS), f"http://{NODE}/") == b"page"
                assert user.command("echo still here") == "\nstill here\n"
        assert sum(it.opened for it in held) > 40


def test_strangers_of_many_addresses_push_out_no_passive_download_of_a_logged_in_user(site):
    """One silent connection each from many addresses fill the table behind a user who holds three; the newcomer
    then pushes out a stranger, not the user's data connection, though his address holds the most."""
    site.start("httpd", "ftpd", files={"index.htm": "page", "ftpuser.net": "AB1CD pw\n", "big.bin": "x" * 30_000},
               ip_script=[f"iproute add default slip {HOST}", f"arp add {SECOND} slip sdev0"])
    ip(f"address add {SECOND}/32 dev tun0")
    answers = {}

    def to_strangers(datagram, to_node):
        packet = IP(datagram)
        if to_node or not packet.dst.startswith("10.3."):
            return False
        if (segment := packet.getlayer(TCP)) is not None and segment.flags == "SA":
            answers[packet.dst] = segment
        return True

    site.bridge.lose = to_strangers

    def stranger(number):
        source = f"10.3.0.{number}"
        site.bridge.inject(bytes(IP(src=source, dst=NODE) / TCP(sport=2000, dport=PORTS["httpd"], flags="S", seq=99)))
        answer = wait_until(lambda: answers.get(source), "the SYN ACK")
        site.bridge.inject(bytes(IP(src=source, dst=NODE) / TCP(sport=2000, dport=PORTS["httpd"], flags="A", seq=100,
                                                              ack=answer.seq + 1)))

    def connections():
        return sum(line.startswith(" tcp") for line in observer.command("netstat").splitlines())

    with site.log_in("AB1OBS") as observer, ftplib.FTP(NODE, timeout=CONNECT_SECONDS) as ftp:
        assert ftp.login("AB1CD", "pw").startswith("230")
        ftp.voidcmd("TYPE I")
        data = socket.socket()
        data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)  # so that the download lasts
        data.settimeout(CONNECT_SECONDS)
        with data:
            data.connect(ftp.makepasv())
            assert ftp.sendcmd("RETR big.bin").startswith("150")
            for number in range(1, 41 - wait_until(connections, "the connections")):
                stranger(number)
            wait_until(lambda: connections() == 40, "a full table")
            assert curl("--connect-timeout", str(CONNECT_SECONDS), "--interface", SECOND,
                        f"http://{NODE}/") == b"page"
            received = b""
            while chunk := data.recv(4096):
                received += chunk
        assert len(received) == 30_000
        assert ftp.voidresp().startswith("226")


class LostHandshakeEnds:
    """Loses, for the bridge, the acknowledgement with which each connection from this machine ends its handshake: the
    client has its connection, and the node knows nothing of it until it repeats its SYN ACK."""

    def __init__(self):
        self.opening, self.lost = set(), set()

    def __call__(self, datagram, to_node):
        connection = ends(datagram, to_node)
        if not to_node or connection is None or connection in self.lost:
            return False
        segment = IP(datagram).getlayer(TCP)
        if segment.flags == "S":
            self.opening.add(connection)
        if connection not in self.opening or segment.flags != "A" or segment.payload:
            return False
        self.lost.add(connection)
        return True


def greeted_through_lost_handshakes(site, rate, clients):
    """How many of `clients` telnet clients, one after another, each with its final ACK lost, get the login prompt
    under `rate` SYNs a second forged from made-up addresses."""
    site.bridge.lose = lost = LostHandshakeEnds()
    greeted = 0
    with SynFlood(site.bridge, rate) as forger:
        wait_until(lambda: forger.sent >= 3 * rate, "three seconds of forged SYNs")
        for _ in range(clients):
            with LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS)) as client:
                with contextlib.suppress(TimeoutError):
                    client.expect("Login: ")
                    greeted += 1
    site.bridge.lose = None
    assert len(lost.lost) == clients
    return greeted


def test_clients_whose_final_acknowledgement_is_lost_still_connect_under_a_flood_of_syns(site):
    """A server that speaks first, and clients that wait for it: only the repeated SYN ACK brings them together."""
    site.start("httpd", clock_rate=1)
    assert greeted_through_lost_handshakes(site, rate=100, clients=6) == 6


def test_a_client_held_off_for_room_waits_through_a_flood_of_syns(site):
    """A client, played by hand, answers its SYN ACK when its address has reached its share since: it has its
    connection, and the node lets it in once others have ended, however many SYNs are forged meanwhile."""
    site.start("httpd", clock_rate=1)
    port, heard = 4322, []
    connection = ((HOST, port), (NODE, PORTS["telnetd"]))
    site.bridge.lose = lambda datagram, to_node: (not to_node and ends(datagram, to_node) == connection
                                                  and not heard.append(IP(datagram).getlayer(TCP)))

    def client(flags, seq, ack=0):
        return bytes(IP(src=HOST, dst=NODE) / TCP(sport=port, dport=PORTS["telnetd"], flags=flags, seq=seq, ack=ack))

    def answers():
        return [it for it in heard if it.flags == "SA"]

    site.bridge.inject(client("S", 1000))
    cookie = wait_until(answers, "the SYN ACK")[0].seq
    share = [LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS)) for _ in range(10)]
    for other in share:
        other.expect("Login: ")
    with SynFlood(site.bridge, rate=250) as forger:
        site.bridge.inject(client("A", 1001, cookie + 1))
        flooded = forger.sent + 500
        wait_until(lambda: forger.sent >= flooded, "two seconds of forged SYNs behind its answer")
        assert not any("R" in it.flags for it in heard)
        for other in share[:2]:
            other.connection.close()
        repeats = len(answers())
        wait_until(lambda: answers()[repeats:], "a repeat of the SYN ACK")
        site.bridge.inject(client("A", 1001, cookie + 1))
        wait_until(lambda: b"Login: " in b"".join(bytes(it.payload) for it in heard), "the greeting")
        assert not any("R" in it.flags for it in heard)
    site.bridge.inject(client("R", 1001))
    for other in share[2:]:
        other.connection.close()


def test_many_addresses_with_one_silent_connection_each_push_out_no_login_and_no_download(site):
    """With the five listeners they fill the table, and all hold as much as each other, the user's address soon the
    most; the newcomer pushes out whoever has gone longest without progress."""
    strangers = [f"44.0.0.{number}" for number in range(10, 46)]
    site.start(*SERVERS, files={"big.htm": "x" * 300_000},
               ip_script=[f"arp add {address} slip sdev0" for address in strangers])
    for address in strangers:
        ip(f"address add {address}/32 dev tun0")
    rounds, logins, downloads = 10, 0, 0
    with contextlib.ExitStack() as stack:
        held = [stack.enter_context(KeptConnections(address, silent_telnet, 1)) for address in strangers]
        wait_until(lambda: sum(it.held for it in held) >= 36, "a silent connection from each address")
        for _ in range(rounds):
            download = {}
            fetch = threading.Thread(target=lambda: download.update(
                page=served(lambda: curl("--max-time", "120", f"http://{NODE}/big.htm"))))
            fetch.start()
            logins += served(telnet_login)
            fetch.join()
            downloads += download["page"] == b"x" * 300_000
        assert sum(it.opened for it in held) > 36
    assert (logins, downloads) == (rounds, rounds)


def test_logins_of_made_up_callsigns_keep_nobody_out(site):
    """Without teluser.net every well-formed callsign gets in without a password; such a login proves nothing and
    gives way as a stranger's connection does."""
    strangers = [f"44.0.0.{number}" for number in range(3, 7)]
    site.start(*SERVERS, ip_script=[f"arp add {address} slip sdev0" for address in strangers])
    for address in strangers:
        ip(f"address add {address}/32 dev tun0")
    rounds = 8
    with contextlib.ExitStack() as stack:
        held = [stack.enter_context(KeptConnections(address, made_up_login, 9)) for address in strangers]
        wait_until(lambda: sum(it.held for it in held) >= 35, "the table held by made-up logins")
        logins = sum(served(telnet_login) for _ in range(rounds))
    assert (logins, rounds) == (rounds, rounds)


def read_slowly(path, piece=16_000, pause=3):
    """A web client that takes its page a piece at a time and pauses after each; its small window keeps the node
    waiting meanwhile. The page, without its header."""
    connection = socket.socket()
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
    with connection:
        connection.settimeout(PATIENCE)
        connection.connect((NODE, PORTS["httpd"]))
        connection.sendall(f"GET {path} HTTP/1.0\r\n\r\n".encode())
        received, taken = b"", 0
        while data := connection.recv(4096):
            received += data
            if len(received) - taken >= piece:
                taken = len(received)
                time.sleep(pause)
    return received.partition(b"\r\n\r\n")[2]


def test_strangers_who_reopen_at_once_push_out_no_user_who_pauses_and_a_newcomer_still_gets_in(site):
    """Silent connections from 36 addresses, each reopened as soon as it drops, are always fresher than a user who
    pauses between his lines (3 s here are 15 s of the node's clock); only a connection that has gone 30 node seconds
    without progress gives way. A newcomer who finds every stranger fresher is held off, and gets in within its
    minute (12 s here)."""
    strangers = [f"44.0.0.{number}" for number in range(10, 46)]
    page = random.Random(1).randbytes(300_000)
    site.start(*SERVERS, files={"big.gif": page}, ip_script=[f"arp add {address} slip sdev0" for address in strangers])
    for address in strangers:
        ip(f"address add {address}/32 dev tun0")
    with contextlib.ExitStack() as stack:
        held = [stack.enter_context(KeptConnections(address, silent_telnet, 1)) for address in strangers]
        wait_until(lambda: sum(it.held for it in held) >= 36, "a silent connection from each address")
        user = stack.enter_context(LineClient(socket.create_connection((NODE, PORTS["telnetd"]), CONNECT_SECONDS)))
        user.connection.settimeout(PATIENCE)
        user.expect("Login: ")
        user.command("AB1CD")
        download = {}
        reader = threading.Thread(target=lambda: download.update(page=served(lambda: read_slowly("/big.gif"))))
        reader.start()
        lines = 20  # one every 3 s for a minute
        typed = 0
        for number in range(lines):
            time.sleep(3)
            typed += served(lambda: user.command(f"echo line {number}") == f"\nline {number}\n")
        reader.join()
        newcomer = served(telnet_login)
        assert sum(it.opened for it in held) > 36
    assert (typed, download["page"] == page, newcomer) == (lines, True, True)
