#include "runtime/chain.h"
#include "tests/unit/port/port_fixture.h"

namespace kelo::test {
namespace {

using Slip = SerialTest;

buffer* chain_of(const Bytes& datagram)
{
    chain_writer writer;
    chain_wopen(writer);
    chain_write(writer, datagram);
    return writer.head;
}

TEST_F(Slip, DatagramsOfTwoTo2048BytesAreDelivered)
{
    static std::vector<Bytes> datagrams;
    datagrams.clear();
    port_hooks.slip_input = [](ByteView datagram, std::string_view device) {
        EXPECT_EQ(device, "SDEV0");
        datagrams.emplace_back(datagram.begin(), datagram.end());
    };
    attach_line("slip");
    exchange(hex("45 DB DC C0 45 C0"));
    run_for(1000);
    exchange(join({Bytes(2049, 1), hex("C0")}));
    exchange(join({Bytes(2048, 2), hex("C0")}));
    EXPECT_EQ(datagrams, (std::vector{hex("45 C0"), Bytes(2048, 2)}));
}

TEST_F(Slip, AChainIsSentOnlyThroughTheSlipDriver)
{
    attach_line("slip");
    EXPECT_EQ(attach(""), "SDEV0   : SLIP Driver: 9600 Baud\n");
    EXPECT_TRUE(slip_devsend(chain_of(join({Bytes(600, 7), hex("DB")})), "sdev0"));
    EXPECT_EQ(line.read(), join({hex("C0"), Bytes(600, 7), hex("DB DD C0")}));

    attach("null echo 0/1");
    const OwnedBuffer refused(chain_of(sabm));
    for (const std::string device : {"NULL", "SDEV1", "COM1"}) {
        EXPECT_FALSE(slip_devsend(refused.get(), device));
        EXPECT_EQ(log(), "frame discarded. No SLIP driver attached to '" + device + "'\n");
    }
    EXPECT_EQ(received(), Received());
}

} // namespace
} // namespace kelo::test
