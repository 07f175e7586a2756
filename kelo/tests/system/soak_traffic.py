"""The users and the noise of the soak test: errands, each run over and over by a thread of its own."""

import collections
import contextlib
import itertools
import random
import re
import socket
import threading
import time
import traceback

from ax25 import PID_ARP, PID_FLEXNET, PID_IP, PID_NETROM, PID_SEGMENT, PID_TEXT, SUPERVISORY, UNNUMBERED, Frame
from ax25 import kiss_frame, with_fcs
from channel import KissChannel
from chat import join, listing
from clients import PORTS, LineClient
from harness import PATIENCE, wait_until
from soak_network import BOARD, CLOCK_RATE, HOSTS, HUB, RECIPIENT, ROUTER_AREAS, SECRET, USER_PORT, call_of

PAUSE_SECONDS = 0.1
BOX_PROMPT = re.compile(r"\n\(\S*\) \w+ de N0\w+>")
PIDS = (PID_ARP, PID_FLEXNET, PID_IP, PID_NETROM, PID_SEGMENT, PID_TEXT, 0x06, 0x07)
UDP_PORTS = (9, 53, 123, 514)

# The node gives up a data connection that brings nothing for ten minutes of its clock. Its fast clock makes that
# 40 s of the host's, less than the host's TCP may back off between retransmissions on the lossy links.
DATA_STALL_SECONDS = 600 / CLOCK_RATE

# It lets go of a client that has not logged in within a minute of its clock, with "TIMEOUT" (or a reset while its
# output waits): 4 s of the host's, less than the host's TCP may take to repeat a line that the links lose twice.
LOGIN_SECONDS = 60 / CLOCK_RATE
LET_GO = "TIMEOUT\n"  # as the client reads it, after the empty line

# After the login the mail server gives a client five minutes of its clock for each line, 20 s of the host's: a line
# that is sent in several segments may take longer when the links lose one of them and the host's TCP backs off.
MAIL_LINE_SECONDS = 300 / CLOCK_RATE


def text_of(title):
    """The text of the mail of that title."""
    return f"[{title}]" + f" {title}" * 60 + " [end]\n"


class Post:
    """The titles of the mails that each node has confirmed, and all the mail that was fetched from it."""

    def __init__(self):
        self.confirmed = collections.defaultdict(set)
        self.fetched = collections.defaultdict(str)

    def lost(self, member):
        return {title for title in self.confirmed[member] if text_of(title) not in self.fetched[member]}


def shut_down(connection):
    with contextlib.suppress(OSError):
        connection.shutdown(socket.SHUT_RDWR)


class Visit(contextlib.ExitStack):
    """One run of an errand, with the connections that it has opened."""

    _numbers = itertools.count()

    def __init__(self, network, post, dice):
        super().__init__()
        self.network, self.post, self.dice = network, post, dice
        self.host = dice.choice(HOSTS)  # the address of all its TCP connections
        self.is_excused = self._is_hung_up = False
        self._hang_ups = []

    def hang_up(self):
        """Ends the connections from another thread, so that the errand fails instead of waiting."""
        self._is_hung_up = True
        for hang_up in self._hang_ups:
            hang_up()

    def name(self):
        """A word that nobody else uses, good as a call."""
        return f"U{next(self._numbers):05}"

    def pick(self, letters="ABCDE"):
        return self.network.members[self.dice.choice(letters)]

    def station(self, member):
        station = member.channel.station(self.name(), paclen=236, t1=0.3)
        self.callback(member.channel.remove, station)
        return station

    def connect(self, home, dest=None, via=()):
        """A new station near `home`, at the prompt of `dest`."""
        link = self.station(home).start_connect((dest or home).call, via)
        self.hold(link.hang_up)
        link.expect("=>")
        return link

    def travel(self, home, goal):
        """A new station near `home` that has connected onwards to the prompt of `goal`."""
        link = self.connect(home)
        is_direct = any({home.letter, goal.letter} <= set(area) for area in ROUTER_AREAS.values())
        for call in [] if home is goal else [goal.call] if is_direct else [call_of(HUB), goal.call]:
            answer = link.command(f"c {call}")
            assert f"*** connected to {call}" in answer, answer
        return link

    def dial(self, member, port):
        """A TCP connection from the host."""
        connection = self.enter_context(socket.socket())
        connection.settimeout(PATIENCE)
        connection.bind((self.host, 0))
        self.hold(lambda: shut_down(connection))
        connection.connect((member.address, port))
        return LineClient(connection)

    def hold(self, hang_up):
        """Notes how to end a connection, with the visit or before."""
        self.callback(hang_up)
        self._hang_ups.append(hang_up)
        assert not self._is_hung_up


def expect_answers(client, *conversation):
    for line, start in conversation:
        answer = client.ask(line) if line else client.expect("\n")
        assert answer.startswith(start), (line, answer)


def failed_answer(error):
    """The answer that `expect_answers` did not take, or nothing when the connection ended before one."""
    return error.args[0][1] if error.args and isinstance(error.args[0], tuple) else ""


def log_in(visit, client, *conversation):
    """The answers of a login, as `expect_answers`. False when the node has let the client go for the time it took."""
    return answered_in_time(visit, client, LOGIN_SECONDS, conversation)


def answered_in_time(visit, client, seconds, conversation, each_line=False):
    """The answers of a conversation, as `expect_answers`. False when the node has let the client go for the time it
    took: `seconds` for all of it, or with `each_line` for each line, which the node waits for only once it has read
    the line before."""
    since = sent = time.monotonic()
    try:
        for step in conversation:
            if each_line:
                since, sent = sent, time.monotonic()
            expect_answers(client, step)
        return True
    except (AssertionError, ConnectionResetError) as error:
        excuse_letting_go(visit, client, error, time.monotonic() - since >= seconds)
        return False


def excuse_letting_go(visit, client, error, took_too_long):
    """Excuses the visit when the node has let the client go for the time it took; raises `error` otherwise."""
    if not took_too_long:
        raise error
    with contextlib.suppress(OSError):
        client.read_to_end()
    # The node lets go with an empty line before "TIMEOUT"; an answer with text in it is its own, and no excuse, and so
    # is a prompt that the node sent before it, such as a second "Login: ".
    is_let_go = client.unread().lstrip("\n").startswith(LET_GO)
    if isinstance(error, AssertionError) and (failed_answer(error).strip() or not is_let_go):
        raise error
    visit.is_excused = True


def carry_data(visit, letters):
    home, goal = (visit.network.members[letter] for letter in visit.dice.sample(letters, 2))
    listener = visit.station(goal)
    caller = visit.travel(home, goal)
    caller.send_line(f"c {USER_PORT}:{listener.call}")
    caller.expect(f"*** connected to {listener.call}\n")
    callee = listener.accept()
    visit.hold(callee.hang_up)
    data = visit.dice.randbytes(4000)
    for sender, receiver in ((caller, callee), (callee, caller)):
        sender.send(data)
        assert receiver.read(len(data)) == data
    callee.disconnect()
    caller.expect("*** reconnected to")


def cross_netrom(visit):
    carry_data(visit, "ABC")


def cross_flexnet(visit):
    carry_data(visit, "CDE")


def look_around(visit):
    """A user who reads the node's lists, and then leaves politely, hangs up in the middle or just vanishes."""
    home, goal = visit.pick("ABC"), visit.pick("DE")
    link = visit.travel(home, goal) if home.letter == "A" else visit.connect(home, goal, via=(home.call,))
    for line in visit.dice.sample(["nodes *", "dest", "links", "user", "mheard", "saps 2", "saps 4", "stati", "ps"], 3):
        link.command(line)
    link.send_line("user +;mheard;stati;quit")
    farewell = visit.dice.choice(["polite", "abrupt", "silent"])
    if farewell == "polite":
        link.expect("Uptime")
    elif farewell == "silent":
        link.vanish()


def write_mails(visit, home, goal):
    link = visit.travel(home, goal)
    assert link.command("bbs", BOX_PROMPT).endswith(f"{goal.call}>"), "the user has fallen back to an earlier node"
    for title in (visit.name() for _ in range(2)):
        link.command(f"send {BOARD} {title}\n{text_of(title)}***END", f"Mail for {BOARD} stored")
        visit.post.confirmed[goal].add(title)


def mail_afar(visit):
    write_mails(visit, visit.pick(), visit.pick())


def mail_at_hub(visit):
    write_mails(visit, visit.pick(HUB), visit.pick(HUB))


def fetch_mail(visit, member):
    pop = visit.dial(member, PORTS["pop3d"])
    if not log_in(visit, pop, (None, "+OK"), (f"USER {RECIPIENT}", "+OK"), ("PASS any", "+OK")):
        return
    for number in range(1, int(pop.ask("STAT").split()[1]) + 1):
        visit.post.fetched[member] += pop.command(f"RETR {number}", re.compile(r"\n\.\n"))
        expect_answers(pop, (f"DELE {number}", "+OK"))
    expect_answers(pop, ("QUIT", "+OK"))


def read_board(visit, member):
    link = visit.connect(member)
    link.command("bbs", BOX_PROMPT)
    link.send_line(f"read {BOARD}")
    while not BOX_PROMPT.search(part := link.expect(re.compile(rf"\[end\]\n|{BOX_PROMPT.pattern}"))):
        visit.post.fetched[member] += part


def internet_mail(visit):
    member, title = visit.pick(), visit.name()
    smtp = visit.dial(member, PORTS["smtpd"])
    if not log_in(visit, smtp, (None, "220"), ("MAIL FROM:<n0aaa@host>", "250")):
        return
    mail = ((f"RCPT TO:<{RECIPIENT}@node>", "250"), ("DATA", "354"), (f"Subject: {title}\n\n{text_of(title)}.", "250"))
    if not answered_in_time(visit, smtp, MAIL_LINE_SECONDS, mail, each_line=True):
        return
    visit.post.confirmed[member].add(title)
    fetch_mail(visit, member)


def browse(visit):
    member = visit.pick()
    browser = visit.dial(member, PORTS["httpd"])
    browser.send_line("GET / HTTP/1.0\n")
    assert f"<b>{member.call}</b>" in browser.read_to_end()
    user = visit.dial(member, PORTS["telnetd"])
    since = time.monotonic()
    try:
        user.expect("Login: ")
        user.command(visit.name())
    except (AssertionError, ConnectionResetError) as error:
        return excuse_letting_go(visit, user, error, time.monotonic() - since >= LOGIN_SECONDS)
    goal = visit.pick("ABC" if member.letter in "AB" else "CDE")
    answer = user.command(f"c {goal.call}")
    assert f"*** connected to {goal.call}" in answer, answer


def upload(visit):
    member, data = visit.pick(), visit.dice.randbytes(3000)
    ftp = visit.dial(member, PORTS["ftpd"])
    if not log_in(visit, ftp, (None, "220"), (f"USER {RECIPIENT}", "331"), (f"PASS {SECRET}", "230")):
        return
    expect_answers(ftp, ("TYPE I", "200"))
    high, low = re.search(r"(\d+),(\d+)\)", ftp.ask("PASV")).groups()
    with visit.dial(member, int(high) * 256 + int(low)) as transfer:
        asked = time.monotonic()
        expect_answers(ftp, ("STOR upload", "150"))
        transfer.connection.sendall(data)
    answer = ftp.expect("\n")
    if answer.startswith("450") and time.monotonic() - asked >= DATA_STALL_SECONDS:
        visit.is_excused = True
        return
    assert answer.startswith("226"), answer
    assert member.node.read("upload") == data


def talk(visit):
    """Two users on either side of the hub meet in a channel."""
    west, east = links = [visit.connect(visit.pick(letters)) for letters in ("AB", "DE")]
    number = visit.dice.randrange(100, 110)
    for link in links:
        join(link, f"convers {number}")
    for speaker, hearer in ((west, east), (east, west)):
        wait_until(lambda: hearer.station.call.lower() in listing(speaker, "/list"), "the other user", interval=0.1)
    for speaker, hearer in ((west, east), (east, west)):
        speaker.send_line(f"hello {hearer.station.call}")
        hearer.expect(f"<{speaker.station.call.lower()}>: hello {hearer.station.call}\n")


def noise(dice):
    return dice.randbytes(dice.choice([0, 1, 7, 20, 60, 256, 400]))


def stray_frames(dice, member):
    """Noise, and a stranger who connects and sends frames of all kinds and protocols with noise in them."""
    stranger = f"X{dice.randrange(4)}BAD"
    frames = [noise(dice), Frame(stranger, member.call, "SABM", poll=True)]
    for number in range(6):
        kind = dice.choice(["I", "I", "UI", dice.choice([*SUPERVISORY, *UNNUMBERED])])
        dest = dice.choice([member.call, "QST", "ID"]) if kind == "UI" else member.call
        frames.append(Frame(stranger, dest, kind, noise(dice), ns=number, pid=dice.choice(PIDS),
                            command=dice.random() < 0.9, poll=dice.random() < 0.3))
    # A patient port would go on asking a busy station for many minutes.
    return [bytes(frame) for frame in (*frames, Frame(stranger, member.call, "RR", command=False))]


def jam_radio(visit):
    """Garbage on every radio port of a node, with good check bytes and without."""
    dice, member = visit.dice, visit.pick()
    for pair in member.ports:
        for datagram in (noise(dice), *map(with_fcs, stray_frames(dice, member))):
            visit.network.wires[pair].inject(pair.index(member.letter), datagram)
    with member.channel.changed:
        for frame in stray_frames(dice, member):
            member.channel.write_frame(frame)
        if isinstance(member.channel, KissChannel):
            member.channel.line.write(kiss_frame(noise(dice)))


def jam_servers(visit):
    """Garbage on the SLIP line, and for every TCP and UDP server of a node."""
    dice, member = visit.dice, visit.pick()
    visit.network.bridge.inject(b"\x45" + noise(dice))
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        for port in UDP_PORTS:
            udp.sendto(noise(dice), (member.address, port))
    clients = [visit.dial(member, port) for port in PORTS.values()]
    for client in clients:
        client.connection.sendall(noise(dice) + b"\r\n" + noise(dice))
        client.connection.shutdown(socket.SHUT_WR)
    for client in clients:
        client.read_to_end()


ERRANDS = (cross_netrom, cross_flexnet, look_around, mail_afar, mail_at_hub, internet_mail, browse, upload, talk,
           jam_radio, jam_servers)


class Traffic(contextlib.AbstractContextManager):
    """Runs all errands. One may fail only if it overlaps an `outage`; `done` counts successes since the last one."""

    def __init__(self, network, post, seed):
        self.network, self.post = network, post
        self.done, self.total = collections.Counter(), collections.Counter()
        self.failures = []
        self._visits = set()
        self._lock = threading.Lock()
        self._is_outage = False
        self._ending = threading.Event()
        self._threads = [threading.Thread(target=self._repeat, args=(errand, random.Random(f"{seed}{errand.__name__}")))
                         for errand in ERRANDS]
        for thread in self._threads:
            thread.start()

    def __exit__(self, error, *_):
        self._ending.set()
        if error:
            self._excuse_visits(hang_up=True)
        for thread in self._threads:
            thread.join()
        if not error:
            self.check()

    def check(self):
        assert not self.failures, "\n".join(self.failures)

    @contextlib.contextmanager
    def outage(self):
        """Afterwards, those who are still waiting for an answer from before give up."""
        self._is_outage = True
        self._excuse_visits(hang_up=False)
        yield
        self._is_outage = False
        self._excuse_visits(hang_up=True)
        self.done.clear()

    def _excuse_visits(self, hang_up):
        with self._lock:
            for visit in self._visits:
                visit.is_excused = True
                if hang_up:
                    visit.hang_up()

    def _repeat(self, errand, dice):
        while not self._ending.wait(PAUSE_SECONDS) and not self.failures:
            visit = Visit(self.network, self.post, dice)
            with self._lock:
                visit.is_excused = self._is_outage
                self._visits.add(visit)
            try:
                with visit:
                    errand(visit)
                self.total[errand.__name__] += 1
                self.done[errand] += not visit.is_excused
            except Exception:
                if not visit.is_excused:
                    self.failures.append(traceback.format_exc())
            with self._lock:
                self._visits.remove(visit)
