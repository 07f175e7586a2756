"""What the tests of the network servers share: a node behind the bridge, and a client for protocols of lines."""

import re
import subprocess

from box import NODE as CALL, PASSWORD, pass_challenge
from harness import PATIENCE

TELNET_COMMAND = re.compile(rb"\xff[\xfb-\xfe].", re.DOTALL)
PORTS = {"ftpd": 21, "telnetd": 23, "smtpd": 25, "httpd": 80, "pop3d": 110}


class LineClient:
    """A TCP connection that is read like a station's link: text, with "\\n" for CR LF and without telnet commands."""

    def __init__(self, connection):
        self.connection = connection
        self.received = b""
        self._position = 0

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.connection.close()

    def send_line(self, line):
        self.connection.sendall(line.replace("\n", "\r\n").encode("latin-1") + b"\r\n")

    def expect(self, pattern):
        """Reads up to and including a text or a compiled regular expression, and returns all that was read."""
        regex = re.compile(re.escape(pattern)) if isinstance(pattern, str) else pattern
        while not (match := regex.search(self.unread())):
            assert self._receive(), f"the connection ended before {pattern!r}, after {self.unread()!r}"
        self._position += match.end()
        return match.string[:match.end()]

    def command(self, line, prompt="=>"):
        """Sends a line and returns the answer, without the prompt if that is a text."""
        self.send_line(line)
        answer = self.expect(prompt)
        return answer.removesuffix(prompt) if isinstance(prompt, str) else answer

    def ask(self, line):
        """Sends a line and returns the one line that answers it."""
        return self.command(line, "\n")

    def read_to_end(self):
        while self._receive():
            pass
        return self.unread()

    def _receive(self):
        data = self.connection.recv(65536)
        self.received += data
        return data

    def unread(self):
        """What has come and has not been read yet, as text."""
        return TELNET_COMMAND.sub(b"", self.received).replace(b"\r\n", b"\n").decode("latin-1")[self._position:]


class Site:
    """The node N0NODE behind the bridge. Its clock runs fast, which shortens TCP's delays."""

    def __init__(self, start_node, bridge):
        self._start_node = start_node
        self.bridge = bridge
        self.node = None

    def start(self, *servers, boot=(), clock_rate=5, **options):
        """Starts it with `telnetd` and these servers, and waits until those on TCP listen."""
        servers = [*servers, "telnetd"]
        self.node = self.bridge.start_node(self._start_node, servers=servers, clock_rate=clock_rate,
                                           boot=[f"my call {CALL}", f"passwd {PASSWORD}", *boot], **options)
        self.bridge.connect(PORTS["telnetd"]).close()
        return self.node

    def connect(self, server):
        return LineClient(self.bridge.connect(PORTS[server]))

    def log_in(self, call="AB1CD"):
        """A telnet user at the prompt."""
        user = self.connect("telnetd")
        user.expect("Login: ")
        user.command(call)
        return user

    def log_in_sysop(self):
        sysop = self.log_in("N0OP")
        sysop.send_line("sysop")
        pass_challenge(sysop)
        return sysop


def run(*command, data=None):
    """The output of a client program, which must succeed."""
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, timeout=2 * PATIENCE, check=True).stdout


def curl(*arguments, data=None):
    return run("curl", "--silent", "--show-error", "--noproxy", "*", *arguments, data=data)


def process_id(sysop, name):
    """What `stop` takes for the process of that name, or None."""
    line = re.search(rf"^([0-9A-F]{{8}}) ?\d+ {name}$", sysop.command("ps"), re.MULTILINE)
    return line and line[1]
