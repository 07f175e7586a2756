"""Mail and files, from stations over AXUDP."""

import binascii
import random
import re
import struct
import time
from pathlib import Path

from box import NODE, PASSWORD, ask, enter_as_sysop, enter_box, send_mail
from channel import UdpChannel, free_udp_port


def transfer_crc(data):
    """The remainder of the data itself, which is the usual CRC of all but the last two bytes, added to those."""
    return binascii.crc_hqx(data[:-2], 0) ^ int.from_bytes(data[-2:], "big")


def test_mail_outlives_a_restart_and_is_answered(start, channel, build):
    node = start(build=build)
    link, _ = enter_box(channel, "N0AAA")
    assert "Mail for N0BBB stored" in send_mail(link, "n0bbb", "Field day", "Bring the mast.\n")
    assert "Mail for SALE stored" in send_mail(link, "sale", "Rotor", "Hardly used.\n")
    node.quit()

    start(build=build)
    link, greeting = enter_box(channel, "N0BBB-2")
    assert "You have mail. Type 'bbs'." in greeting
    assert re.search(r"^   1 N0AAA  \S+ \S+     16  Field day", greeting, re.M)
    assert "\n\nBring the mast.\n" in ask(link, "read 1")
    assert "Mail for N0AAA stored" in ask(link, "reply\nI will.\n***END")
    assert "1 removed\n\nno mails for N0BBB." in ask(link, "erase n0bbb 1;list")
    assert "SALE.......1" in ask(link, "dir")
    assert re.search(r"> SALE +1 .* Rotor", ask(link, "check"))
    assert "RE:Field day" in enter_box(channel, "N0AAA-1")[1]


def test_only_the_operator_is_sysop_on_a_node_without_a_password(start, channel):
    node = start()
    link = channel.station("N0BAD").connect(NODE)
    link.expect("=>")
    assert "'shell' is no command" in link.command("sysop;pw;shell id")
    link.send_line(f"c {NODE}")
    link.expect("=>")
    assert "'shell' is no command" in link.command("sysop;shell id")
    assert "Sysop accepted" not in node.log

    node.terminal.tnc(f"C {NODE}")
    node.terminal.expect("=>")
    node.terminal.send(f"sysop;passwd {PASSWORD};passwd\r")
    node.terminal.expect(f"Passwd  : {len(PASSWORD)} Characters")
    assert "Directory (" in enter_as_sysop(channel).command("dir")


def test_a_remote_sysop_moves_files_and_edits_a_text(start, channel, build):
    node = start(f"passwd {PASSWORD}", build=build)
    link = enter_as_sysop(channel)
    data = random.Random(1).randbytes(20_000) + b"\r\n\x1a***END"
    header = f"#BIN#{len(data)}#|{transfer_crc(data)}#$"

    link.command("load data.bin", "'data.bin'\n")
    link.command(f"{header}0#data.bin", "#OK#\n")
    link.send(data)
    assert link.expect("=>") == f"#OK#{transfer_crc(data)}\n=>"
    assert node.read("data.bin") == data

    assert header in link.command("rbin *.bin", "#data.bin\n")
    link.send_line("#OK#")
    assert link.read(len(data)) == data
    link.expect("=>")

    assert "File NEWS.TXT stored" in link.command("edit news.txt\nStorm\nwarning\n***END")
    assert "Storm\nwarning\n" in link.command("news")
    link.send_line("run data.bin")
    assert node.wait_for_exit() == 0


def test_pftp_moves_a_file_between_two_nodes(start, start_node, channel):
    near, far = free_udp_port(), free_udp_port()
    data = random.Random(2).randbytes(30_000)
    start(f"passwd {PASSWORD}", f"attach ip1 axudp 1 1 l{near} d{far} 127.0.0.1", files={"f.bin": data})
    other = start_node("far", boot=["my call N0FAR", f"attach ip0 axudp 0 1 l{far} d{near} 127.0.0.1"],
                       files={"GET.MAC": "sys load $1\n"})

    link = enter_as_sysop(channel)
    link.command("pftp 1:N0FAR", "|=>")
    link.command("quote get copy.bin", "'copy.bin'")
    assert f"Checksum = {transfer_crc(data)}" in link.command("put f.bin", "30000 Bytes in ")
    link.expect(f"|#OK#{transfer_crc(data)}")
    assert other.read("copy.bin") == data
    link.command("bye", "pftp session ended\n")


def text_of(title):
    return f"{title} " * 40 + "\n"


def readable_titles(link):
    """The titles of the mails on the board KEEP, each checked against its text."""
    mails = re.findall(r"Bytes\n(\w+) *\n\n(.*\n)", ask(link, "read keep"))
    assert all(text == text_of(title) for title, text in mails)
    return [title for title, _ in mails]


def unindexed_mail_files(folder):
    """The mail files of a node's folder that no index names."""
    named = {number for index in folder.glob("*.?RB") for (number,) in struct.iter_unpack("<I", index.read_bytes())}
    return [path.name for path in folder.glob("*.BOX") if int(path.stem, 16) not in named]


def test_no_confirmed_mail_is_lost_when_the_node_is_killed(start_node):
    chance = random.Random()
    confirmed = set()
    for life in range(15):
        with UdpChannel() as channel:
            node = start_node(boot=[f"my call {NODE}", channel.attach(port=0)], build="optimised")
            # What a kill cut short is gone, and nothing else.
            assert unindexed_mail_files(node.folder) == [] and not list(node.folder.glob("*.NEW"))
            link, _ = enter_box(channel, "N0AAA")
            # Each kill may leave one more of the second user's mails, which all have one title.
            titles = [title for title in readable_titles(link) if title != "gone"]
            assert confirmed <= set(titles) and len(titles) == len(set(titles))

            # A second user's mails come and go on the same board, so that it is compacted all the time.
            eraser, _ = enter_box(channel, "N0BBB")
            eraser.send(f"send keep gone\n{text_of('gone')}***END\nerase keep\n" * 40)
            batch = [f"m{life}x{number}" for number in range(40)]
            link.send("".join(f"send keep {title}\n{text_of(title)}***END\n" for title in batch))
            answers = "".join(link.expect("KEEP stored") for _ in range(chance.randint(1, 8)))
            time.sleep(chance.random() / 100)
            node.kill()
        confirmed.update(batch[: (answers + link.received.decode()).count("KEEP stored")])


def test_a_read_only_folder_is_told_to_the_user_of_each_save(start, channel):
    read_only = 'mount --bind . . && mount -o remount,bind,ro . && cd "$PWD" && exec "$@"'
    start(wrapper=["unshare", "--mount", "sh", "-c", read_only, "sh"])
    link, greeting = enter_box(channel, "N0AAA")
    assert "N0AAA.USR not saved: Read-only file system" in greeting
    assert ask(link, "name Bob").startswith("\nN0AAA.USR not saved: Read-only file system\n")
    link.send_line("quit")
    link.expect("N0AAA.USR not saved: Read-only file system")


def test_a_full_disk_refuses_mail_and_keeps_what_it_has(start, channel):
    small_disk = 'mkdir disk && mount -t tmpfs -o size=96k none disk && cp *.NET disk && cd disk && exec "$@"'
    node = start(wrapper=["unshare", "--mount", "sh", "-c", small_disk, "sh"])
    link, _ = enter_box(channel, "N0AAA")
    assert "KEEP stored" in send_mail(link, "keep", "m0", text_of("m0"))
    assert "#ABORT#" in link.command("send keep huge\n#BIN#100000", "new mails\n")
    assert "KEEP.BRB Mail can't be stored" in ask(link, "line\n" * 20_000 + "***END")

    stored = ["m0"]
    while "KEEP stored" in (answer := send_mail(link, "keep", f"m{len(stored)}", text_of(f"m{len(stored)}"))):
        stored.append(f"m{len(stored)}")
    assert "No more memory\nKEEP.BRB Mail can't be stored" in answer
    assert len(list(Path(f"/proc/{node.process.pid}/cwd").glob("*.BOX"))) == len(stored) > 5

    # A mail refused before its text is read to its end all the same: none of the commands in it runs.
    Path(f"/proc/{node.process.pid}/cwd/filler").write_bytes(b"x")
    assert ask(link, "send").startswith("\nNo more memory for new mails\n\n")
    answer = ask(link, "send keep more\ndir\nerase keep 1\n***END")
    assert "No more memory for new mails\nKEEP.BRB Mail can't be stored" in answer
    assert "boards:" not in answer and "removed" not in answer
    assert readable_titles(link) == stored
    assert "1 removed" in ask(link, "erase keep 1")
    assert readable_titles(link) == stored[1:]
