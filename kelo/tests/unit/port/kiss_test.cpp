#include "tests/unit/port/port_fixture.h"

#include <termios.h>

namespace kelo::test {
namespace {

using Kiss = SerialTest;

const Bytes fend = hex("C0");

termios settings_of(const Pty& line)
{
    termios settings{};
    tcgetattr(line.fd(), &settings);
    return settings;
}

TEST_F(Kiss, TheTncIsSwitchedInAndOutAndTheLineRestored)
{
    const termios before = settings_of(line);
    EXPECT_EQ(attach("sdev0 kiss 0/2 38400 " + line.path()),
              "KISS driver: 38400 Baud\nKISS driver attached to SDEV0 logical ports 0 1 OK\n");
    EXPECT_EQ(line.read(), hex("0D 72 73 6B 69 73 73 0D 1B 40 6B 0D"));
    EXPECT_EQ(attach(""), "SDEV0   : KISS Driver: 38400 Baud\n\n");
    EXPECT_EQ(settings_of(line).c_lflag, 0);

    detach("sdev0");
    EXPECT_EQ(line.read(), hex("C0 FF"));
    EXPECT_EQ(settings_of(line).c_lflag, before.c_lflag);
}

TEST_F(Kiss, FramesAreStuffedAndCarryTheirSubPort)
{
    attach_line("kiss 4/2");
    const Bytes frame = join({sabm, hex("C0 DB DC 0A 0D 11 13")});
    const Bytes on_line = join({hex("C0 10"), sabm, hex("DB DC DB DD DC 0A 0D 11 13 C0")});
    EXPECT_TRUE(port_send(5, frame));
    EXPECT_EQ(line.read(), on_line);

    exchange(join({hex("00"), sabm}));
    for (const std::uint8_t byte : on_line)
        exchange({byte});
    exchange(join({hex("00"), sabm, hex("DB 41 C0")}));
    EXPECT_EQ(received(), (Received{{5, frame}, {4, join({sabm, hex("41")})}}));
}

TEST_F(Kiss, BadFramesAreDroppedAndTheNextOneIsTaken)
{
    attach_line("kiss 4/2");
    const std::pair<Bytes, std::string> cases[] = {
        {hex("01 19"), ""},
        {join({hex("20"), sabm}), "port number 2 > 1 frame ignored\n"},
        {Bytes(1 + 12), "Port 4: Length of data (14) wrong\n"},
        {Bytes(1 + 329), "Port 4: Length of data (331) wrong\n"},
        {Bytes(1 + 2000), "Port 4: Length of data (332) wrong\n"},
    };
    for (const auto& [bad, logged] : cases) {
        exchange(join({fend, bad, fend, Bytes(1 + max_frame_size), fend}));
        EXPECT_EQ(log(), logged);
        EXPECT_EQ(received(), (Received{{4, Bytes(max_frame_size)}}));
    }
}

TEST_F(Kiss, ParametersGoToTheTnc)
{
    attach_line("kiss 0/2");
    port_txdelay(1, 309);
    port_persist(1, 0xC0);
    port_slot(0, 60'000);
    port_duplex(0, 1);
    port_dbaud(0, 1);
    port_calib(0, 120'000);
    port_reset(0);
    EXPECT_EQ(line.read(), hex("C0 11 1E C0  C0 12 DB DC C0  C0 03 FF C0  C0 05 01 C0  C0 09 01 C0  C0 08 02 C0  "
                               "C0 0D 00 C0"));
    port_calib(0, 0);
    port_baud(0, 9600);
    port_led(0, 1);
    port_mode(0, 1);
    EXPECT_EQ(line.read(), Bytes());
}

TEST_F(Kiss, SmackSendsAChecksumAndTakesFramesWithOrWithout)
{
    attach_line("smack 0/2");
    const Bytes checked = join({hex("C0 90"), sabm, hex("84 BC C0")});
    port_send(1, sabm);
    EXPECT_EQ(line.read(), checked);
    log();

    exchange(join({checked, hex("80"), sabm, hex("84 BC C0 00"), sabm, fend}));
    EXPECT_EQ(received(), (Received{{1, sabm}, {0, sabm}}));
    EXPECT_EQ(log(), "Port 0: CRC error\n");
    EXPECT_EQ(attach(""), "SDEV0   : SMACK Driver: 9600 Baud\n"
                          "        CRC err: 1 (09.09.01 01:46:40). RxFrames KISS/CRC 1/1\n\n");
}

TEST_F(Kiss, RmncUsesTheFlexNetChecksum)
{
    attach_line("rmnc 3/1");
    const Bytes checked = join({hex("C0 20"), sabm, hex("65 8D C0")});
    port_send(3, sabm);
    EXPECT_EQ(line.read(), checked);

    exchange(join({checked, hex("20"), sabm, hex("00 00 C0")}));
    EXPECT_EQ(received(), (Received{{3, sabm}}));
    EXPECT_EQ(log(), "Port 3: CRC error\n");
}

TEST_F(Kiss, ALineThatTakesNothingLosesWholeFramesOnly)
{
    attach_line("kiss 0/1");
    Bytes expected;
    for (std::uint8_t number = 0;; ++number) {
        const Bytes frame(max_frame_size - number % 7, number % 0xC0);
        if (!port_send(0, frame))
            break;
        expected = join({expected, hex("C0 00"), frame, fend});
    }

    Bytes written;
    EXPECT_TRUE(run_until([&] { return (written = join({written, line.read()})).size() >= expected.size(); }));
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(port_send(0, sabm));
}

TEST_F(Kiss, ReceptionWaitsForBuffersAndCanBeDetachedMeanwhile)
{
    attach_line("kiss 0/1");
    Bytes burst;
    for (int count = 0; count < 200; ++count)
        burst = join({burst, hex("C0 00"), sabm, fend});
    exchange(burst);
    exchange(burst);
    EXPECT_EQ(buf_avail(), 10);

    size_t frames = 0;
    EXPECT_TRUE(run_until([&] { return (frames += received().size()) == 400; }));
    exchange(burst);
    exchange(burst);
    EXPECT_EQ(detach("sdev0"), "Logical port 0 detached\n");
}

TEST_F(Kiss, ALineThatIsGoneFailsEachFrame)
{
    attach_line("kiss 0/1");
    line.hang_up();
    run_for(3000);
    EXPECT_FALSE(port_send(0, sabm));
    EXPECT_EQ(log(), "write = -1 error: 5 Input/output error\n");
}

} // namespace
} // namespace kelo::test
