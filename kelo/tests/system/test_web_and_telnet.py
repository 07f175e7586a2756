"""The HTTP server, the telnet server and the telnet client, against curl and the kernel's sockets."""

import random
import re
import socket

from box import ask
from clients import LineClient, curl, process_id
from harness import PATIENCE, wait_until
from tun import HOST, NODE, ends, ends_of

NOT_FOUND = "<H1>KELO139@N0NODE</H1>Document not found."


def get(site, path):
    with site.connect("httpd") as browser:
        browser.send_line(f"GET {path} HTTP/1.0\nHost: node\n")
        return browser.read_to_end()


def test_curl_fetches_pages_files_and_command_output(site, build):
    picture = random.Random(1).randbytes(30_000)
    files = {"index.htm": "<b>%y</b>\n", "logo.gif": picture, "long.html": "page", "cmdtop.htm": "<pre>"}
    site.start("httpd", files=files, build=build)

    header = b"HTTP/1.0 200 OK\r\nServer: KELO139\r\nContent-Type: %s\r\n\r\n"
    assert curl("--include", f"http://{NODE}/") == header % b"text/html" + b"<b>N0NODE</b>\r\n"
    assert curl("--include", f"http://{NODE}/a/b/logo.gif") == header % b"image/gif" + picture
    assert curl("--include", f"http://{NODE}/long.html") == header % b"text/html" + b"page"
    assert curl(f"http://{NODE}/CGI-BIN/echo+a&b%3b%3Cb%3E%26%bc%zz") == (
        b"<pre>a b\r\n'&lt;b&gt;&amp;&lt;%zz' is no command\r\n</PRE></BODY></HTML>")


def test_http_gives_nothing_away(site):
    node = site.start("httpd www/", files={"teluser.net": "N0OP -\n", "outside.txt": "secret"})
    (node.folder / "www").mkdir()
    name = "n" * 70 + ".txt"
    for served in ("index.htm", name, "key.net"):
        node.write(f"www/{served}", "document")

    for path in ("/", f"/{name}"):
        assert get(site, path).endswith("\n\ndocument"), path
    for path in ("/outside.txt", "/../outside.txt", "/..\\outside.txt", "/teluser.net", "/key.net", "/key.net\0.txt",
                 f"/{name}x", "/cgi-bin/echo+" + "x" * 70):
        assert NOT_FOUND in get(site, path), path
    with site.connect("httpd") as browser:
        browser.send_line("POST / HTTP/1.0\n")
        assert browser.read_to_end() == ""

    with site.log_in_sysop() as sysop:
        ask(sysop, "bbs")
        ask(sysop, "xslv 0")
    page = get(site, "/cgi-bin/sysop;pw;dir;c+N0NODE")
    assert "'dir' is no command" in page and "*** can't route" in page
    assert node.log.count("Sysop accepted") == 1


def test_telnet_logins(site):
    node = site.start(clock_rate=20)
    with site.connect("telnetd") as user:
        assert user.expect("Login: ").startswith("KELO 1.39 @ N0NODE on LINUX/MIPSel: PSE enter Your callsign")
        assert user.received.startswith(b"\xff\xfd\x01\xff\xfc\x01")
        user.send_line("ABC\n123\nA1\nA/1B\n\n../1A")
        assert user.read_to_end() == "\nLogin: " * 5
    with site.log_in("ab1cd-3") as user:
        assert re.search(r"T:AB1CD-3 +44.0.0.1 +<-> tel", user.command("user"))
        assert "'dir' is no command" in user.command("dir")

    node.write("teluser.net", "\r\nAB1CD Secret remark\r\nAB2CD -\r\nAB3CD\r\n")
    site.log_in("AB2CD").connection.close()
    for call, password, admitted in [("AB1CD-1", "Secret", True), ("AB1CD", "secret", False), ("AB1CD", "-", False),
                                     ("AB1CD", "Secret ", False), ("AB3CD", "", False), ("AB4CD", "Secret", False)]:
        with site.connect("telnetd") as user:
            user.send_line(f"{call}\n{password}\nquit")
            answer = user.read_to_end()
        assert "Password: " in answer and ("=>" in answer, "Login incorrect\n" in answer) == (admitted, not admitted)

    (node.folder / "teluser.net").unlink()
    (node.folder / "teluser.net").mkdir()
    with site.connect("telnetd") as user:
        user.send_line("AB2CD\n-")
        assert user.read_to_end().endswith("Login incorrect\n")


def test_the_telnet_client_relays_to_a_listener(site):
    site.start()
    with site.log_in_sysop() as sysop, socket.create_server((HOST, 2323)) as listener:
        listener.settimeout(PATIENCE)
        for options, negotiation in [("", b"\xff\xfd\x03\xff\xfe\x01\xff\xfb\x01"), ("-RAW", b"")]:
            sysop.send_line(f"telnet {options} -i HELLO -i there {HOST} 2323")
            with LineClient(listener.accept()[0]) as server:
                server.connection.settimeout(PATIENCE)
                server.connection.sendall(b"welcome\r")
                assert f"Trying to connect {HOST}:2323 ..." in sysop.expect("welcome\n")
                sysop.send_line("typed")
                server.expect("typed")
                line_end = b"\r\n" if negotiation else b"\r"
                assert server.received.startswith(negotiation + line_end.join([b"HELLO", b"there", b"typed"]))
            assert sysop.expect("=>").endswith("\n*** reconnected to N0NODE\n=>")

        for target in (f"{HOST} 9", "0 N0NODE", "host.example"):
            assert sysop.command(f"telnet {target}").endswith("*** can't route\n")
        assert "Usage: telnet" in sysop.command("telnet -raw")


def test_clients_that_stall_or_vanish_hold_up_nobody_and_leave_nothing(site):
    files = {"big.zip": bytes(2_000_000), "ftpuser.net": "AB1CD pw\n"}
    site.start("httpd", "ftpd", files=files, clock_rate=200)

    def stalled(port, request):
        connection = socket.socket()
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
        connection.settimeout(PATIENCE)
        connection.connect((NODE, port))
        connection.sendall(request)
        return LineClient(connection)

    with stalled(80, b"GET /big.zip\r\n") as browser, stalled(21, b"USER AB1CD\r\nPASS pw\r\nPASV\r\n") as ftp:
        high, low = re.search(r"(\d+),(\d+)\)", ftp.expect(")")).groups()
        with stalled(int(high) << 8 | int(low), b"half a file") as upload:
            ftp.command("STOR upload.bin", "150")
            browser.expect("200 OK")
            assert "HTTP" in get(site, "/cgi-bin/user")

            gone = {ends_of(client.connection) for client in (browser, ftp, upload)}
            site.bridge.lose = lambda datagram, to_node: to_node and ends(datagram, to_node) in gone
            wait_until(lambda: get(site, "/cgi-bin/user").count("&lt;-&gt;") == 1, "the end of their sessions")
    assert not [path for path in site.node.folder.iterdir() if path.suffix in (".bin", ".TMP")]


def test_a_stopped_server_lets_its_sessions_finish(site):
    site.start("pop3d", clock_rate=20)
    with site.log_in_sysop() as sysop:
        with site.connect("pop3d") as client:
            client.expect("ready\n")
            sysop.command(f"stop {process_id(sysop, 'pop3d')}")
            wait_until(lambda: not re.search(r" 110 .* LISTEN", sysop.command("netstat")), "the listener's end")
            assert client.ask("PASS x") == "-ERR unknown user"
            assert process_id(sysop, "pop3d")
        wait_until(lambda: not process_id(sysop, "pop3d"), "the daemon's end")
        sysop.command("start pop3d")
        with site.connect("pop3d") as client:
            client.expect("ready\n")
