"""The name server, the resolver, TFTP, time, syslog and the remote ports, against dnsmasq, dig and logger."""

import concurrent.futures
import contextlib
import random
import re
import signal
import socket
import struct
import subprocess
import time

import pytest
from scapy.layers.inet import IP, UDP

from channel import KissChannel, UdpChannel
from clients import process_id, run
from harness import PATIENCE, wait_until
from tun import HOST, NODE
from worker import Background

NTP_UNIX_EPOCH = 2_208_988_800
NTP_REPLY_DELAY = 3


class Dnsmasq:
    """A name server for *.example, and a TFTP server for `folder`."""

    def __init__(self, processes, folder):
        self.folder = folder
        folder.mkdir()
        self._write_hosts("127.0.0.7")
        self._process = processes.start(
            "/usr/sbin/dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
            "--local=/example/", f"--addn-hosts={folder}/hosts", "--local-ttl=3000",
            "--cname=alias.example,host.example", "--enable-tftp", f"--tftp-root={folder}")
        wait_until(lambda: "read " in self._process.log.read_text(), "dnsmasq")

    def move_peer(self, address):
        self._write_hosts(address)
        self._process.send_signal(signal.SIGHUP)

    def _write_hosts(self, peer):
        (self.folder / "hosts").write_text(f"{HOST} host.example\n{peer} peer.example\n")


@pytest.fixture
def dnsmasq(bridge, processes, tmp_path):
    return Dnsmasq(processes, tmp_path / "served")


def udp_socket(port=0):
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.settimeout(PATIENCE)
    udp.bind((HOST, port))
    return udp


def dig(name, *options):
    """The answer's records, or none when no answer came (dig's own remarks begin with a semicolon)."""
    command = ("dig", f"@{NODE}", "+short", *(options or ["+tries=10"]), name)
    output = subprocess.run(command, stdout=subprocess.PIPE, timeout=2 * PATIENCE).stdout.decode()
    return [word for line in output.splitlines() if not line.startswith(";") for word in line.split()]


def test_dig_is_answered_from_upstream_and_from_the_cache(site, dnsmasq, build):
    site.start(f"named {HOST}", build=build)
    assert dig("alias.example") == ["host.example.", HOST]
    assert dig("missing.example") == []
    assert dig("peer.example") == ["127.0.0.7"]
    dnsmasq.move_peer("127.0.0.8")
    assert dig("peer.example") == ["127.0.0.7"]

    with site.log_in() as user, site.log_in_sysop() as sysop:
        assert "Command 'add' not be found." in user.command("dns add peer.example 44.6.6.6")
        assert dig("peer.example") == ["127.0.0.7"]
        sysop.command("dns add peer.example 44.1.2.3")
        assert dig("peer.example") == ["44.1.2.3"]
        assert re.findall(r"Q: 1 1 (\S+)", user.command("dns list")) == ["peer.example", "alias.example"]


def dns_query(identifier, name):
    """A recursive query for the address of `name`."""
    labels = b"".join(bytes([len(label)]) + label.encode() for label in name.split("."))
    return struct.pack("!6H", identifier, 0x0100, 1, 0, 0, 0) + labels + b"\0\0\1\0\1"


def dns_answer(query, address, ttl=3000):
    """The response to `query`, which asks one question and nothing more, with one address."""
    record = b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, ttl, 4) + socket.inet_aton(address)
    return query[:2] + struct.pack("!5H", 0x8180, 1, 1, 0, 0) + query[12:] + record


def forged_answers(name, previous, client_identifier=None):
    """What a stranger who saw the query before sends in the name of the server: answers for `name`, with a lifetime of
    his choice, aimed at the port and identifier of that query and at those that would follow them.

    `previous` is that port and identifier. A name server may also have kept the `client_identifier`.
    """
    port, identifier = previous
    guesses = {identifier, client_identifier or identifier}
    for order in ("big", "little"):
        number = int.from_bytes(identifier, order)
        guesses |= {((number + step) % 65536).to_bytes(2, order) for step in (1, 2)}
    for aimed in range(port, port + 4):
        for guess in guesses:
            yield aimed, guess + dns_answer(dns_query(0, name), "44.6.6.6", ttl=7 * 86400)[2:]


def unforeseeable(values):
    """Whether nearly all of `values` differ, and so do the steps from one to the next."""
    steps = {(later - earlier) % 65536 for earlier, later in zip(values, values[1:])}
    return len(set(values)) > 0.95 * len(values) and len(steps) > 0.95 * len(values)


def test_the_name_server_asks_upstream_so_that_no_stranger_can_answer_in_its_place(site):
    with udp_socket(53) as upstream, udp_socket() as client:
        site.start(f"named {HOST}")
        asked = []  # the port and identifier of each query that reached upstream
        for batch in range(100):
            names = {f"h{batch}-{number}.example": batch * 10 + number for number in range(10)}
            for name, identifier in names.items():
                client.sendto(dns_query(identifier, name), (NODE, 53))
            for _ in names:
                forwarded, (_, port) = upstream.recvfrom(512)
                asked.append((port, forwarded[:2]))
                upstream.sendto(dns_answer(forwarded, HOST), (NODE, port))
            expected = {dns_answer(dns_query(identifier, name), HOST) for name, identifier in names.items()}
            assert {client.recv(512) for _ in names} == expected

        client.sendto(dns_query(7, "victim.example"), (NODE, 53))
        forwarded, (_, port) = upstream.recvfrom(512)
        for aimed, forged in forged_answers("victim.example", asked[-1], client_identifier=b"\0\7"):
            upstream.sendto(forged, (NODE, aimed))
        upstream.sendto(dns_answer(forwarded, "44.1.2.3"), (NODE, port))
        assert client.recv(512) == dns_answer(dns_query(7, "victim.example"), "44.1.2.3")
    assert dig("victim.example") == ["44.1.2.3"]
    assert unforeseeable([port for port, _ in asked])
    assert unforeseeable([int.from_bytes(identifier, "big") for _, identifier in asked])


def test_unanswered_questions_give_way_and_a_question_goes_upstream_once_for_all_who_ask_it(site):
    rate = 2
    shared = "shared.example"
    with udp_socket(53) as upstream, contextlib.ExitStack() as sockets:
        site.start(f"named {HOST}", clock_rate=rate)
        stranger, *clients = (sockets.enter_context(udp_socket()) for _ in range(9))
        for number in range(24):
            stranger.sendto(dns_query(number, f"silent{number}.example"), (NODE, 53))
        for _ in range(24):  # more than the forwarders hold, and never answered: the oldest give way
            assert b"silent" in upstream.recv(512)
        asked = time.monotonic()

        upstream.settimeout(0.1)
        forwarded = []

        def questions_upstream():
            with contextlib.suppress(TimeoutError):
                while True:
                    forwarded.append(upstream.recvfrom(512))
            return [query[12:] for query, _ in forwarded]

        def ask_until_forwarded():
            """Each client asks, as a client asks again that has no answer yet."""
            for identifier, client in enumerate(clients, 100):
                client.sendto(dns_query(identifier, shared), (NODE, 53))
            return questions_upstream()

        wait_until(ask_until_forwarded, "the question upstream")
        assert (time.monotonic() - asked) * rate < 15
        ask_until_forwarded()
        assert questions_upstream() == [dns_query(0, shared)[12:]]
        query, (_, port) = forwarded[0]
        upstream.sendto(dns_answer(query, "44.1.2.3"), (NODE, port))
        for identifier, client in enumerate(clients, 100):
            assert client.recv(512) == dns_answer(dns_query(identifier, shared), "44.1.2.3")


class Upstream(Background):
    """A name server that answers each question for ordinary*.example at once and never one for another name."""

    def __init__(self):
        self.silent = 0  # the questions that it never answers
        self._socket = udp_socket(53)
        self._socket.settimeout(0.1)

    def __exit__(self, *_):
        super().__exit__()
        self._socket.close()

    def _run(self):
        while self._running:
            with contextlib.suppress(TimeoutError):
                query, sender = self._socket.recvfrom(512)
                if b"ordinary" in query:  # the question ends four bytes behind the name; dig adds a record
                    self._socket.sendto(dns_answer(query[:query.index(b"\0", 12) + 5], "44.1.2.3"), sender)
                else:
                    self.silent += 1


class QuestionFlood(Background):
    """Questions that nobody else asks, `rate` a second from made-up addresses, until the end of its scope."""

    def __init__(self, bridge, rate):
        self.bridge, self.rate, self.sent = bridge, rate, 0

    def _run(self):
        start = time.monotonic()
        while self._running:
            while self.sent < (time.monotonic() - start) * self.rate:
                source = f"10.3.{random.randrange(256)}.{random.randrange(1, 255)}"
                query = dns_query(self.sent, f"flood{self.sent}.example")
                self.bridge.inject(bytes(IP(src=source, dst=NODE) / UDP(sport=random.randrange(1024, 65536),
                                                                        dport=53) / query))
                self.sent += 1
            time.sleep(0.01)


def test_questions_that_upstream_never_answers_keep_no_ordinary_question_waiting(site):
    site.start(f"named {HOST}")
    with Upstream() as upstream, QuestionFlood(site.bridge, rate=100):
        wait_until(lambda: upstream.silent >= 32, "the flood upstream, twice what the forwarders hold")
        for number in range(20):
            assert dig(f"ordinary{number}.example", "+tries=3", "+time=2") == ["44.1.2.3"], number


def test_the_resolver_asks_so_that_no_stranger_can_answer_in_its_servers_place(site):
    with udp_socket(53) as server, concurrent.futures.ThreadPoolExecutor() as pool:
        site.start(ip_script=[f"namesrv {HOST}"], clock_rate=1)
        asked = []

        def serve(count, address=HOST):
            for _ in range(count):
                query, (_, port) = server.recvfrom(512)
                asked.append((port, query[:2]))
                server.sendto(dns_answer(query, address), (NODE, port))

        with site.log_in_sysop() as sysop:
            serving = pool.submit(serve, 1000)
            for batch in range(250):  # as many as fit on a command line
                names = [f"h{batch}-{number}.example" for number in range(4)]
                answer = sysop.command("; ".join(f"dnsreq {name}" for name in names))
                assert answer.split("\n")[1:-1] == [f"IP for {name}: {HOST}" for name in names]
            serving.result()

            sysop.send_line("dnsreq victim.example")
            query, (_, port) = server.recvfrom(512)
            for aimed, forged in forged_answers("victim.example", asked[-1]):
                server.sendto(forged, (NODE, aimed))
            server.sendto(dns_answer(query, "44.1.2.3"), (NODE, port))
            assert "IP for victim.example: 44.1.2.3\n" in sysop.expect("=>")
        assert unforeseeable([port for port, _ in asked])
        assert unforeseeable([int.from_bytes(identifier, "big") for _, identifier in asked])


def test_the_clients_find_dnsmasq_by_name_and_fetch_from_it(site, dnsmasq, build):
    node = site.start(ip_script=[f"namesrv {HOST}"], build=build, clock_rate=1)
    data = random.Random(1).randbytes(20 * 512)
    (dnsmasq.folder / "image.bin").write_bytes(data)
    with site.log_in_sysop() as sysop:
        assert sysop.command("dnsreq alias.example") == f"\nIP for alias.example: {HOST}\n"
        assert f"Transfer OK: {len(data)} Bytes" in sysop.command("tftp -i host.example get image.bin")
        assert re.search(rf"{HOST}: Error 1:.*\nTransfer failed", sysop.command("tftp host.example 69 get missing"))
        assert f"ping to {HOST} ..." in sysop.command("ping host.example")
    assert node.read("image.bin") == data and not (node.folder / "missing").exists()


def test_a_peer_given_by_name_is_followed_to_its_new_address(site, dnsmasq):
    with UdpChannel(address="127.0.0.7") as first, UdpChannel(first.node_port, first.own_port, "127.0.0.8") as second:
        # At boot there is no IP stack to ask yet.
        site.start(boot=[first.attach(port=0).replace("127.0.0.7", "peer.example")], ip_script=[f"namesrv {HOST}"],
                   clock_rate=20)
        first.station("AB1CD").connect("N0NODE").disconnect()
        dnsmasq.move_peer("127.0.0.8")
        second.station("AB2CD").connect("N0NODE").expect("=>")


def test_time_syslog_and_statistics(site, build):
    with udp_socket(9394) as collector, udp_socket() as client:
        node = site.start("sntpd", "syslogd", f"rstatd {HOST}", build=build, clock_rate=1)
        reports = [struct.unpack("<8sIHH6I", collector.recv(100)) for _ in range(24)]
        assert [report[2] for report in reports] == [0x8000 + port for port in range(24)]
        assert bytes(byte >> 1 for byte in reports[0][0][:6]) == b"N0NODE"

        client.sendto(b"\x23" + bytes(39) + b"original", (NODE, 123))
        reply = client.recv(100)
        assert (reply[:4], reply[12:16], reply[24:32]) == (b"\x24\x01\x00\xf6", b"DCF ", b"original")
        assert abs(int.from_bytes(reply[40:44], "big") - NTP_UNIX_EPOCH - time.time()) < PATIENCE

    node.terminal.tnc("M IUSC")
    node.terminal.tnc("M")
    node.terminal.expect("IUSC")
    run("logger", "--server", NODE, "--udp", "--rfc3164", "--tag", "mast", "wind\t100%s")
    node.terminal.expect(re.compile(rb"44\.0\.0\.1: <13>.* mast: wind\.100%s"))


def test_ntpdate_leaves_a_clock_alone_that_agrees_with_the_server(site):
    # The node counts from a whole second, so it may be up to a second behind. A server that answers after
    # NTP_REPLY_DELAY seconds, stamped for halfway, leaves a half round trip larger than that.
    site.start(clock_rate=1)
    with udp_socket(123) as server, site.log_in_sysop() as sysop:
        sysop.send_line(f"ntpdate {HOST}")
        request, client = server.recvfrom(100)
        asked = time.time()
        assert (len(request), request[0]) == (48, 0x1B)
        time.sleep(NTP_REPLY_DELAY)
        seconds = asked + NTP_REPLY_DELAY / 2 + NTP_UNIX_EPOCH
        stamp = struct.pack("!II", int(seconds), int(seconds % 1 * 2**32))
        server.sendto(b"\x24\x01\x00\xf6" + bytes(20) + request[40:48] + stamp * 2, client)
        answer = sysop.expect("=>")
    assert re.search(r"No adjustment needed\.\nResponse: \d+ ms\. Server time .* UTC\.\nDeviation: \d+ ms\.", answer)


def test_rattach_lends_a_port_to_a_second_node(site, start_node):
    with KissChannel() as radio:
        site.start()
        start_node("second", boot=["my call N0FAR", f"attach ip0 axudp 0 1 l9000 d9000 {NODE}"])
        with site.log_in_sysop() as sysop:
            sysop.command(f"start rattach {HOST} 9000 TO sdev1 kiss 1 115200 {radio.line.path}")
            link = radio.station("AB1CD").connect("N0FAR")
            link.expect("=>")
            assert "AB1CD" in link.command("user")
            assert "AB1CD" not in sysop.command("mheard")
            assert "already in use" in sysop.command(f"rattach {HOST} 9100 to sdev1 kiss 1")

            sysop.command(f"stop {process_id(sysop, 'rattach')}")
            wait_until(lambda: not process_id(sysop, "rattach"), "the end of rattach")
            sysop.command(radio.attach(port=1, device="sdev1"))
            radio.station("AB2CD").connect("N0NODE").expect("=>")
