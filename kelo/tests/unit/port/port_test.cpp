#include "tests/unit/port/port_fixture.h"

namespace kelo::test {
namespace {

// Port 2 is served by a driver that notes what reaches it.
class Port : public PortTest {
protected:
    Port()
    {
        instance.ports[0] = {};
        settings.clear();
        takes_frames = true;
        frames = 0;
        port_bind(2, ops, &instance, 0);
    }

    static inline drv_instance instance{AttachRequest{.first = 2, .count = 1, .options = {}}};
    static inline std::string settings;
    static inline bool takes_frames = true;
    static inline int frames = 0;

    static constexpr drv_ops ops{
        .attach = nullptr,
        .detach = nullptr,
        .send = [](drv_instance*, int, ByteView) { return takes_frames && ++frames; },
        .getparam = [](drv_instance*, int, PortParam id) { return hwparam_get(instance.ports[0], id); },
        .setparam =
            [](drv_instance*, int, PortParam id, std::int32_t value) {
                settings += formatted("%d=%d ", id, value);
                hwparam_set(instance.ports[0], id, value);
            },
    };
};

TEST_F(Port, AFreePortAnswersThroughTheNullDriver)
{
    for (const int port : {0, 23, 24, -1}) {
        EXPECT_TRUE(port_is_free(port));
        EXPECT_EQ(port_txdelay(port, 10), 250);
        EXPECT_EQ(port_persist(port), 64);
        EXPECT_EQ(port_slot(port), 100);
        EXPECT_EQ(port_baud(port, 9600), unknown_baud);
        EXPECT_EQ(port_rxbaud(port), unknown_baud);
        EXPECT_TRUE(port_send(port, sabm));
    }
    EXPECT_EQ(log(), "Tx 15 byte with no driver\nTx 15 byte with no driver\n"
                     "Tx 15 byte on wrong port number (24)\nTx 15 byte on wrong port number (-1)\n");
}

TEST_F(Port, OnlyAChangeReachesTheDriver)
{
    EXPECT_EQ(port_txdelay(2, 220), 220);
    EXPECT_EQ(port_baud(2, -1), 1200);
    EXPECT_EQ(settings, "");
    EXPECT_EQ(port_txdelay(2, 30), 30);
    port_reset(2);
    port_calib(2, 60'000);
    EXPECT_EQ(settings, "1=30 13=1 8=60000 ");
}

TEST_F(Port, TheTransmitRateSetsBothRates)
{
    port_baud(2, 9600);
    EXPECT_EQ(port_rxbaud(2), 9600);
    port_rxbaud(2, 4800);
    EXPECT_EQ(port_baud(2, 9600), 9600);
    EXPECT_EQ(port_rxbaud(2), 4800);
    EXPECT_EQ(port_baud(2, 0), unknown_baud);
}

TEST_F(Port, AFullConfigurationKeepsBothRatesAndDoesNotCalibrate)
{
    port_baud(2, 9600);
    port_rxbaud(2, 4800);
    port_mode(2, 6);
    settings.clear();
    port_fullconfig(2);
    EXPECT_EQ(settings,
              "15=6 0=0 1=220 2=255 3=100 4=0 5=0 6=0 7=9600 9=0 10=0 11=0 12=0 13=0 14=0 15=6 16=0 17=4800 ");
    EXPECT_EQ(log(), "full configuration of port 2\n");
}

TEST_F(Port, DamaModesOverrideAndRestoreChannelAccess)
{
    port_persist(2, 64);
    EXPECT_EQ(port_dama(2, 3), 3);
    EXPECT_EQ(port_persist(2), 255);
    EXPECT_EQ(port_dama(2, 0), 0);
    EXPECT_EQ(port_persist(2), 64);

    settings.clear();
    EXPECT_EQ(port_damaslave(2, 1), 0);
    EXPECT_EQ(settings, "");
    port_hooks.damaslave_allowed = [] { return true; };
    EXPECT_EQ(port_damaslave(2, 1), 1);
    EXPECT_EQ(port_damaslave(2, 1), 1);
    EXPECT_EQ(port_damaslave(2, 0), 0);
    EXPECT_EQ(settings, "5=1 2=255 5=0 2=64 ");
}

TEST_F(Port, OnlyAFrameThatTheDriverTakesIsCountedAndMonitored)
{
    static std::string events;
    events.clear();
    port_hooks.frame_sent = [](int port, size_t length) { events += formatted("sent %d:%d ", port, length); };
    port_hooks.classify = [](buffer& copy) { events += formatted("shown %d:%d ", copy.port, copy.length); };
    port_hooks.dama_queue = [](int round, int port, ByteView) {
        events += formatted("round %d:%d ", round, port);
        return true;
    };

    EXPECT_TRUE(port_send(2, sabm));
    port_set_damaround(2, 4);
    EXPECT_TRUE(port_send(2, sabm));
    port_set_damaround(2, 0);
    takes_frames = false;
    EXPECT_FALSE(port_send(2, sabm));
    EXPECT_EQ(events, "shown 2:17 sent 2:15 round 4:2 ");
    EXPECT_EQ(frames, 1);
}

} // namespace
} // namespace kelo::test
