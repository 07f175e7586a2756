#include "tests/support/files.h"
#include "tests/unit/port/port_fixture.h"

namespace kelo::test {
namespace {

using TokenRing = SerialTest;
using Srpm = SerialTest;

const Bytes token = hex("C0 FF 06 C0");
const Bytes poll = hex("C0 FF 10 00 C0");
const Bytes checked_sabm = join({hex("C0 81 00"), sabm, hex("DB DC F8 C0")});

TEST_F(TokenRing, EachTokenReleasesOneFrame)
{
    EXPECT_EQ(attach_line("trsmack 2/2"), token);
    port_send(3, sabm);
    port_send(3, sabm);
    EXPECT_EQ(exchange(checked_sabm), Bytes());
    EXPECT_EQ(received(), (Received{{3, sabm}}));

    EXPECT_EQ(exchange(token), join({checked_sabm, token}));
    EXPECT_EQ(exchange(token), join({checked_sabm, token}));
    EXPECT_EQ(exchange(token), token);
}

TEST_F(TokenRing, ALostOrDamagedTokenIsSentAgain)
{
    attach_line("trkiss 0/1");
    run_for(3000);
    exchange(token);
    run_for(3000);
    EXPECT_EQ(exchange(hex("C0 FF 07 C0 FF 06 41 C0 01 00 C0")), Bytes());
    run_for(2000);
    EXPECT_EQ(line.read(), token);
    EXPECT_EQ(log(), "FEND FF 07 error\nFEND FF 06 41 error\nport number 1 > 0 frame ignored\n1 tokens lost\n");

    detach("sdev0");
    run_for(6000);
    EXPECT_EQ(log(), "");
}

TEST_F(TokenRing, AFullQueueLosesItsOldestFrame)
{
    attach_line("trkiss 0/1");
    for (std::uint8_t number = 0; number < 41; ++number)
        EXPECT_TRUE(port_send(0, Bytes(15, number)));
    EXPECT_EQ(exchange(token), join({hex("C0 00 00"), Bytes(15, 1), hex("C0"), token}));

    bufqueue hoard;
    while (buf_avail() > 65)
        qwrite(hoard, getbuf());
    EXPECT_FALSE(port_send(0, sabm));
    qclear(hoard);

    run_for(2004);
    for (int count = 1; count < 1002; ++count)
        exchange(token);
    EXPECT_EQ(attach(""), "SDEV0   : TRKISS Driver: 9600 Baud\n"
                          "        500 Tokens/s TREC: 0 (09.09.01 01:46:40). Overrun: 1. NoBuf: 1.\n\n");
}

TEST_F(TokenRing, TncsReportOnTheirPorts)
{
    attach_line("trkiss 2/2");
    port_dama(3, 1);
    port_send(3, sabm);
    exchange(token);
    EXPECT_EQ(port_txlevel(3), 2);
    log();

    exchange(hex("C0 01 0E C0 01 08 01 C0 01 07 00 01 C2 00 C0 01 07 00 C0 01 08 C0"));
    EXPECT_EQ(port_txlevel(3), 0);
    EXPECT_EQ(port_dcd(3), 1);
    EXPECT_EQ(port_baud(3), 115'200);
    EXPECT_EQ(port_rxbaud(3), 115'200);

    EXPECT_EQ(exchange(hex("C0 01 0C C0")),
              hex("C0 01 01 16 C0  C0 01 02 FF C0  C0 01 03 0A C0  C0 01 05 00 C0  C0 01 06 01 C0  C0 01 09 00 C0"));
    EXPECT_TRUE(attach("").ends_with("        Reset Port 3 (09.09.01 01:46:40).\n\n"));

    exchange(checked_sabm);
    EXPECT_EQ(received(), (Received{{3, sabm}}));
}

TEST_F(Srpm, TheTncIsPolledEverySecondAndConfiguredOnItsFirstAnswer)
{
    EXPECT_EQ(attach_line("srpm 0/4"), poll);
    run_for(2500);
    EXPECT_EQ(line.read(), join({poll, poll}));

    EXPECT_EQ(exchange(hex("C0 FF 10 01 C0")),
              hex("C0 00 0F 00 C0  C0 00 01 16 C0  C0 00 02 FF C0  C0 00 03 0A C0  C0 00 05 00 C0  C0 00 06 00 C0  "
                  "C0 00 07 00 00 04 B0 C0  C0 00 09 00 C0  C0 00 0A 00 C0  C0 00 0F 00 C0"));
    EXPECT_EQ(port_baud(0), 1200);
    EXPECT_EQ(port_baud(1), unknown_baud);
    EXPECT_EQ(port_rxbaud(3), unknown_baud);

    EXPECT_EQ(exchange(hex("C0 FF 10 7F C0")), Bytes());
    EXPECT_TRUE(attach("").starts_with("SDEV0   : SRPM Driver: 9600 Baud\n        TREC:    1.\n        CRC err: 0 ("));
}

TEST_F(Srpm, FramesNeedNoToken)
{
    attach_line("srpm 0/2");
    port_send(1, sabm);
    EXPECT_EQ(exchange(checked_sabm), checked_sabm);
    EXPECT_EQ(received(), (Received{{1, sabm}}));
}

TEST_F(Srpm, ReportsMustNameAPortOfTheInstance)
{
    attach_line("srpm 4/2");
    exchange(hex("C0 01 0C 7B C0"));
    EXPECT_EQ(log(), "full configuration of port 5\nPort 1 SRP-Version 1.23\n");

    for (const std::uint8_t command : {0, 7, 8, 12, 14}) {
        EXPECT_EQ(exchange(join({hex("C0 FF"), {command}, sabm, hex("C0")})), Bytes());
        EXPECT_EQ(log(), "port number 127 > 1 frame ignored\n");
    }
}

TEST_F(Srpm, TheTncDownloadsAFile)
{
    write_file("tnc.bin", "\xC0irmware");
    attach_line("srpm 0/2");
    EXPECT_EQ(exchange(join({hex("C0 81"), ascii("0tnc.bin"), hex("C0")})), hex("C0 01 33 00 00 00 01 00 00 00 08 C0"));
    EXPECT_EQ(exchange(hex("C0 FF 31 00 00 00 01 00 00 00 02 C0")), hex("C0 7F 34 DB DC 69 C0"));
}

} // namespace
} // namespace kelo::test
