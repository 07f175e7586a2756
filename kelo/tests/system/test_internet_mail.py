"""Mail that comes by SMTP and leaves by POP3, with the mailbox between them."""

import os
import poplib
import smtplib

import pytest

from box import ask, enter_box, send_mail
from channel import UdpChannel
from harness import PATIENCE
from tun import NODE

USER_FILE = bytes(64)
HEADER_SIZE = 48


def deliver(recipients, text):
    with smtplib.SMTP(NODE, local_hostname="host", timeout=PATIENCE) as smtp:
        smtp.sendmail("n0aaa@example.org", [f"{name}@node" for name in recipients], text)


def open_maildrop(site, user="n0bbb"):
    client = site.connect("pop3d")
    client.expect("ready\n")
    assert client.ask(f"USER {user}") == f"+OK {user}"
    assert client.ask("PASS any").startswith(f"+OK {user}'s maildrop has")
    return client


def test_a_mail_sent_by_smtp_is_read_by_radio_and_by_pop3(site, build):
    with UdpChannel() as channel:
        node = site.start("smtpd", "pop3d", boot=[channel.attach(port=0)], build=build,
                          files={"teluser.net": "N0BBB secret\n"}, environment={"TZ": "EAST-5"})
        link, _ = enter_box(channel, "N0BBB")
        lines = [b"To: n0bbb@node", b"Subject: Field day", b"", b".dot", b".", b"gr\xfc\xdfe \xff", b"end"]
        deliver(["n0bbb"], b"\r\n".join(lines))
        link.expect("New SMTP-Mail")
        link.expect(">")
        assert "Field day" in ask(link, "list")
        assert "\n.dot\n.\n" in ask(link, "read 1")
        send_mail(link, "n0bbb", "By radio", "plain\n")
    os.utime(min(node.folder.glob("*.BOX")), (1_000_000_000, 1_000_000_000))

    pop = poplib.POP3(NODE, timeout=PATIENCE)
    pop.user("n0bbb")
    for wrong in ("Secret", "-", "", "secret ", " secret"):
        with pytest.raises(poplib.error_proto, match="unknown user"):
            pop.pass_(wrong)
    pop.pass_("secret")
    assert pop.list(1) == b"+OK 1 %d" % sum(len(line) + 1 for line in lines)
    assert pop.retr(1)[1] == lines
    assert [line.rstrip() for line in pop.retr(2)[1]][:5] == [
        b"From: <N0BBB@N0NODE>", b"Subject: By radio", b"Date: 9 Sep 2001 01:46 UTC", b"", b"plain"]
    pop.dele(1)
    assert len(list(node.folder.glob("*.BOX"))) == 2
    assert pop.quit() == b"+OK"
    assert len(list(node.folder.glob("*.BOX"))) == 1 and len(node.read("N0BBB.URB")) == 4


def test_smtp_refuses_what_it_cannot_store_and_keeps_nothing_of_it(site):
    node = site.start("smtpd", files={"N0BBB.USR": USER_FILE, "N0BAD.USR": USER_FILE, "SALE.BRB": b""})
    (node.folder / "N0BAD.URB").mkdir()
    (node.folder / "A").mkdir()
    node.write("A/B.BRB", b"")
    sender, recipient = "MAIL FROM:<n0aaa@x>", "RCPT TO:<sale@x>"
    conversations = [
        (["EHLO host"], "250 N0NODE"),
        (["noop"], "200 Idle"),
        (["DATA"], "502 Command unkown: 'DATA'?"),
        (["RSET " + "x" * 1018 + "QUIT"], "200 ok"),
        (["MAIL <n0aaa@x>"], "500 Syntax error"),
        (["MAIL FROM:n0aaa@x"], "500 Syntax error 7"),
        (["MAIL FROM:<info@x>"], "500 No valid sender Callsign: 'info'"),
        (["MAIL FROM:<n0aaa-1@x>"], "500 No valid sender Callsign: 'n0aaa-1'"),
        ([sender, "DATA"], "500 Syntax error 'DATA'"),
        ([sender, recipient, "QUIT"], "500 Syntax error 'QUIT'"),
        ([sender, "RCPT TO:<nobody@x>"], "551 User or board 'NOBODY' unknown"),
        ([sender, "RCPT TO:<a/b@x>"], "551 User or board 'A/B' unknown"),
        ([sender, "RCPT TO:<*@x>"], "551 User or board '*' unknown"),
        ([sender] + [recipient] * 21, "552 Too many recipients."),
        ([sender, "RCPT TO:<n0bad@x>", "DATA", "text\n."], "452 Insufficient storage"),
    ]
    with site.connect("smtpd") as client:
        assert client.expect("\n") == "220 N0NODE Simple Mail Transfer Service Ready\n"
        for lines, last_answer in conversations:
            *answers, last = [client.ask(line) for line in lines]
            assert last == last_answer and all(answer[:3] in ("250", "354") for answer in answers), lines
        client.command(f"{sender}\n{recipient}\nDATA\nnever ended", "end with .\n")
    with site.log_in() as user:
        node.wait_until(lambda: "smtp" not in user.command("user"), "the end of the session")
    assert not [path for path in node.folder.iterdir() if path.suffix in (".BOX", ".TMP")]


def test_long_lines_and_notices_do_not_change_a_mail(site):
    node = site.start("smtpd", "pop3d", files={"N0BBB.USR": USER_FILE, "SALE.BRB": b""})
    lines = ["to: x", "", "a" * 1023 + ".", "b" * 1022, "c" * 1000 + ".c", "d" * 1023 + "subject: no"]
    with site.connect("smtpd") as client, site.log_in() as user:
        client.command("MAIL FROM:<@a,@b:n0aaa@x>\nRCPT TO:<n0bbb@x>\nRCPT TO:<Sale@x>\nDATA", "end with .\n")
        user.command("msg all hello")
        assert client.ask("\n".join([*lines, "."])) == "250 ok"
    text = "".join(f"{line}\r" for line in lines).encode()
    assert sorted(path.read_bytes() for path in node.folder.glob("*.BOX")) == [
        b"N0AAA\0\0\0" + b" " * 29 + b"\0" + to.ljust(10, b"\0") + text for to in (b"Sale", b"n0bbb")]

    for path in node.folder.glob("*.BOX"):
        path.write_bytes(path.read_bytes() + b".no line end")
    with open_maildrop(site) as client:
        assert client.command("RETR 1", "\n.\n").split("\n") == ["+OK message follows", *lines, "..no line end"]


def test_pop3_deletes_what_was_marked_whatever_happens_meanwhile(site):
    node = site.start("smtpd", "pop3d", files={"N0BBB.USR": USER_FILE})
    for text in ("one", "second", "the third"):
        deliver(["n0bbb"], text)
    names = sorted((path.name for path in node.folder.glob("*.BOX")), reverse=True)

    with site.connect("pop3d") as client:
        client.expect("ready\n")
        for line, answer in [("PASS x", "-ERR unknown user"), ("STAT", "-ERR Command unkown: 'STAT'"),
                             ("USER n0bbb", "+OK n0bbb"), ("USER ./n0bbb", "-ERR user './n0bbb' not known"),
                             ("USER n0b*", "-ERR user 'n0b*' not known"), ("PASS x", "-ERR unknown user"),
                             ("QUIT", "+OK N0NODE POP3 server signing off")]:
            assert client.ask(line) == answer
    with open_maildrop(site) as client:
        client.ask("DELE 3")

    with open_maildrop(site) as client, open_maildrop(site) as other:
        for line, answer in [("DELE 1", "+OK message 1 deleted"), ("RSET", "+OK maildrop has 3 messages (21 octets)"),
                             ("DELE 2", "+OK message 2 deleted"), ("STAT", "+OK 2 14"),
                             ("RETR 2", "-ERR no such message"), ("LIST 0", "-ERR no such message"),
                             ("UIDL 3", f"+OK 3 {names[2]}"), ("DELE 1" + " " * 74 + "DELE 3", "-ERR")]:
            assert client.ask(line) == answer
        assert client.command("LIST", "\n.\n") == "+OK 2 messages (14 octets)\n1 4\n3 10"
        other.ask("DELE 1")
        other.ask("QUIT")
        deliver(["n0bbb"], "late")
        assert client.ask("DELE 4") == "-ERR invalid message number"
        client.send_line("QUIT")
        assert client.read_to_end() == "+OK\n"
    assert {path.read_bytes()[HEADER_SIZE:] for path in node.folder.glob("*.BOX")} == {b"the third\r", b"late\r"}
    with open_maildrop(site) as client:
        assert client.ask("STAT") == "+OK 2 15"
