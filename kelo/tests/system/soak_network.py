r"""Five nodes with everything running, on lossy links. C, the hub, is the only way from one router to the other.

    host ---SLIP--- A       D
                    | \   / |       A, B and C are NetROM neighbours; C, D and E are FlexNet partners.
                    |   C   |       The link between B and C serves both routers.
                    | /   \ |
                    B       E
"""

import contextlib
import os
import re
import struct
import time

from channel import TICK, KissChannel, UdpChannel
from chat import enter, listing
from harness import wait_until
from harness.network import ip
from prompt import Operator
from tun import HOST, NODE
from wire import PATIENT_PORT, Wire

CLOCK_RATE = 15
LETTERS = "ABCDE"
HUB = "C"
NETROM_LINKS = ("AB", "AC", "BC")
FLEXNET_LINKS = ("BC", "CD", "CE", "DE")
ROUTER_AREAS = {"nodes": "ABC", "dest": "BCDE"}
USER_PORT = 4

# Each node's next hop towards the others, "*" for the host and all that are not named.
IP_HOPS = {"A": {"B": "netrom N0BB", "*": "netrom N0CC"},
           "B": {"*": "netrom N0AA"},
           "C": {"D": "ax25 N0DD", "E": "ax25dg N0EE", "*": "netrom N0AA"},
           "D": {"*": "ax25 N0CC"},
           "E": {"*": "ax25dg N0CC"}}
COMPRESSION = {"A": ["N0BB netrom"], "B": ["N0AA netrom"], "C": ["N0DD ax25"], "D": ["N0CC ax25"], "E": []}
# The host's users come from several addresses, as strangers would: a node lets no one address hold more than a
# quarter of its TCP connections.
HOSTS = (HOST, *(f"44.0.0.{number}" for number in range(3, 10)))
SERVERS = ("telnetd", "httpd", "smtpd", "pop3d", "ftpd", "syslogd", "sntpd", f"named {HOST}")

# Convers hosts form the chain A to E. The first of each pair calls the second, on a port or by a router.
CHAT_LINKS = ("AB", "CB", "CD", "ED")
PASSIVE, BY_ROUTER = 254, 255

# BOOTPARA.CFG with 80 users, 120 links and 60 circuits, few enough for each to be used many times over.
BUFFERS, TNC_BUFFERS_IN_ONE = 800, 7
SIZES = struct.pack("<9H", 18, 300, 700, BUFFERS, 80, 120, 60, 4, 100)

BOARD, RECIPIENT, SECRET = "SOAK", "N0POP", "secret"
FILES = {f"{BOARD}.BRB": b"", f"{RECIPIENT}.USR": bytes(64), "ftpuser.net": f"{RECIPIENT} {SECRET}\n",
         "index.htm": "<b>%y</b>\n", "CHAT.MAC": "sys convers 5\n", "BOOTPARA.CFG": SIZES}

IDLE_FIGURES = ("users", "L7 connects", "L4 connects", "L2 connects", "used memblocks")
START_REPORTER = "MSG"  # the one process that ends by itself, after an hour

# A frame sent outside a link, such as a broadcast that a skip of the clock sets off, keeps its buffer until the node's
# transmit ring is swept, up to ten seconds of its clock after sending; the neighbours' answers come meanwhile. Only a
# buffer that is still in use after this long counts.
SETTLE_SECONDS = 5


def call_of(letter):
    """Convers takes no shorter name for a host's."""
    return f"N0{letter}{letter}"


class Member:
    """One of the five, through all its restarts."""

    def __init__(self, letter, channel):
        self.letter, self.channel = letter, channel
        self.call = call_of(letter)
        self.address = NODE if letter == "A" else f"44.0.{LETTERS.index(letter)}.2"
        self.ports = {}
        self.node = self.operator = self.wrap_time = None

    @property
    def has_wrapped(self):
        """Whether the millisecond clock of this run has passed 2^32."""
        return time.monotonic() > self.wrap_time

    def figures(self):
        """What the node holds: what `stati`, `ps`, `netstat` and the kernel say. Its clock skips to the next sample."""
        def sample():
            return dict(re.findall(r"(\w[\w ]*?) *\| *(\d+)\|", self.operator.command("stati")))

        self.operator.command("stati clear")
        self.node.skip_time()
        values = wait_until(lambda: (now := sample())["users"] != "0" and now, "a sample")
        processes = re.findall(r"\d [0-9A-F]{8} (.*?)\r", self.operator.command("ps +"))
        return {name: int(values[name]) for name in IDLE_FIGURES} | {
            "processes": sorted(name for name in processes if name != START_REPORTER),
            "sockets": self.operator.command("netstat").count("\r"),
            "descriptors": len(os.listdir(f"/proc/{self.node.process.pid}/fd")),
            "buffers": self._buffers_in_use()}

    def describe(self):
        """The state of the node, for the report of a failure."""
        if self.node.process.poll() is not None:
            return f"{self.call} has ended\n{self.node.errors}"
        lists = ("user", "saps 2", "saps 4", "links", "nodes", "dest", "netstat", "stati b")
        return "\n".join([self.call, *map(self.operator.command, lists), self.node.log[-2000:]]).replace("\r", "\n")

    def _buffers_in_use(self):
        """0 once every buffer has come back, else how many are still in use after SETTLE_SECONDS."""
        deadline = time.monotonic() + SETTLE_SECONDS
        while (count := self._buffers_taken()) and time.monotonic() < deadline:
            time.sleep(TICK)
        return count

    def _buffers_taken(self):
        """Asks by a TNC command, since the operator's session would itself take buffers."""
        self.node.terminal.tnc("@B")
        return BUFFERS - int(self.node.terminal.expect(re.compile(rb"\* \d+ \*")).split()[-2]) // TNC_BUFFERS_IN_ONE


class Network(contextlib.AbstractContextManager):
    """The five and their links. The arguments are the fixtures of those names. A failure prints each node's state."""

    def __init__(self, start_node, bridge, radio):
        self._start_node, self.bridge = start_node, bridge
        self.members = {letter: Member(letter, radio(KissChannel if letter in "AE" else UdpChannel))
                        for letter in LETTERS}
        self.wires = {pair: radio(Wire) for pair in sorted({*NETROM_LINKS, *FLEXNET_LINKS})}
        for host in HOSTS[1:]:
            ip(f"address add {host}/32 dev tun0")
        for pair in self.wires:
            for letter in pair:
                ports = self.members[letter].ports
                ports[pair] = len(ports)

    def __iter__(self):
        return iter(self.members.values())

    def __exit__(self, error, *_):
        for member in self if error else []:
            with contextlib.suppress(AssertionError, AttributeError):
                print(member.describe())

    def start(self, member, wrap_seconds):
        """Starts a node, whose millisecond clock will wrap after so many seconds of the machine's."""
        options = {"name": member.letter, "boot": self._boot_lines(member), "clock_rate": CLOCK_RATE,
                   "clock_start": (1 << 32) - wrap_seconds * CLOCK_RATE * 1000}
        autoexec = [f"start conversd {member.call}-5", "start beacond", f"beacon add 20 {USER_PORT} ID text soak"]
        files = {} if member.node else FILES
        if member.address == NODE:
            member.node = self.bridge.start_node(self._start_node, SERVERS, self._ip_lines(member), autoexec=autoexec,
                                                 files=files, **options)
        else:
            script = [f"myip {member.address}", *self._ip_lines(member), *(f"start {line}" for line in SERVERS)]
            member.node = self._start_node(autoexec=["start routed", "start tcpd", *autoexec],
                                           files=files | {"IP.NET": "\n".join(script) + "\n"}, **options)
        member.wrap_time = time.monotonic() + wrap_seconds
        member.operator = Operator(member.node, member.call)
        member.operator.command("sysop")

    def set_loss(self, share):
        for wire in self.wires.values():
            wire.loss = share

    def link_chat_hosts(self):
        for pair in CHAT_LINKS:
            caller, callee = (self.members[letter] for letter in pair)
            way = caller.ports["".join(sorted(pair))] if caller.letter != "A" else BY_ROUTER
            for member, other, port in ((callee, caller, PASSIVE), (caller, callee, way)):
                sysop = enter(member.channel, "N0OP", member.call, "chat")
                listing(sysop, f"/links {other.call} {port}")
                sysop.disconnect()

    def wait_for_routes(self):
        """Waits until both routers know their whole area everywhere, and the host reaches every node."""
        for command, area in ROUTER_AREAS.items():
            for letter in area:
                for other in area.replace(letter, ""):
                    self.members[letter].operator.wait_for(command, call_of(other))
        for member in self:
            member.node.wait_until(lambda: self.bridge.ping(member.address, timeout=1), f"a ping of {member.call}")

    def wait_for_chat(self):
        """Waits until a user at one end of the chain of hosts and a user at the other see each other."""
        ends = [enter(self.members[letter].channel, f"N0END{letter}", call_of(letter)) for letter in "AE"]
        wait_until(lambda: "n0ende" in listing(ends[0], "/list") and "n0enda" in listing(ends[1], "/list"),
                   "the convers links", interval=0.2)
        for link in ends:
            link.disconnect()

    def _boot_lines(self, member):
        lines = [f"my call {member.call}", f"my alias NODE{member.letter}", "router param rtt 20",
                 "param tnc timeout 30", member.channel.attach(port=USER_PORT)]
        for pair, port in member.ports.items():
            lines.append(self.wires[pair].attach(pair.index(member.letter), port))
            if pair in NETROM_LINKS:
                lines += [f"port {port} acon 1", f"router bc add {port}:NODES"]
            if pair in FLEXNET_LINKS:
                lines.append(f"router flexnet add {port}:{call_of(pair.replace(member.letter, ''))}")
        return lines + [f"port {port} {setting}" for port in (*member.ports.values(), USER_PORT)
                        for setting in PATIENT_PORT]

    def _ip_lines(self, member):
        hops = IP_HOPS[member.letter]
        lines = [f"arp add {other.address} {hops.get(other.letter, hops['*'])}" for other in self if other != member]
        if member.address == NODE:
            lines += [f"arp add {host} slip sdev0" for host in HOSTS[1:]]
        else:
            lines += [f"arp add {host} {hops['*']}" for host in HOSTS]
        return lines + [f"comph add {neighbour}" for neighbour in COMPRESSION[member.letter]]
