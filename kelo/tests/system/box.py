"""What the tests and the benchmark do at the mailbox's prompt and at the sysop login."""

import re

NODE = "N0NODE"
BOX_PROMPT = re.compile(rf"\n\(\S*\) \w+ de {NODE}>")
PASSWORD = "Tr1cky-pa55w0rd"


def enter_box(channel, call):
    """Connects a new station and logs it in. Returns the link and all that it has been told."""
    link = channel.station(call, window=7).connect(NODE)
    return link, link.expect("=>") + ask(link, "bbs")


def ask(link, lines):
    """Sends text and returns the answer with the mailbox's next prompt."""
    return link.command(lines, BOX_PROMPT)


def send_mail(link, target, title, text):
    """Returns the mailbox's answer."""
    return ask(link, f"send {target} {title}\n{text}***END")


def pass_challenge(link, end="=>"):
    """Reads the sysop challenge, answers it for PASSWORD and reads up to `end`."""
    question = link.expect(re.compile(r"> ( \d+){5}\n"))
    return link.command("pad" + "".join(PASSWORD[int(position) - 1] for position in question.split()[-5:]), end)


def enter_as_sysop(channel, call="N0OP"):
    """Connects a new station to a node that has PASSWORD, and makes it sysop."""
    link = channel.station(call, window=7).connect(NODE)
    link.expect("=>")
    link.send_line("sysop")
    pass_challenge(link)
    return link
