#include "services/sntp.h"
#include "services/tftp.h"
#include "tests/unit/services/service_fixture.h"

#include <set>

namespace kelo::test {
namespace {

using QueryPort = ServiceFixture;

// A stranger who cannot see the queries must not be able to foresee the port that the next one comes from, and aim
// a forged answer at it.
TEST_F(QueryPort, EachQueryOfTheTimeAndFileClientsLeavesFromAPortThatNobodyForesees)
{
    constexpr int queries = 50;
    const struct {
        int32_t (*program)(Arguments);
        const char* line;
        uint32_t seconds_to_give_up;
    } clients[] = {{ntpdate, "ntpdate 44.0.0.1", 30}, {tftp, "tftp 44.0.0.1 get remote", 35}};
    for (const auto& client : clients) {
        std::set<uint16_t> ports;
        int neighbours = 0;
        uint16_t last = 0;
        for (int query = 0; query < queries; ++query) {
            start(client.program, client.line);
            const uint16_t port = only_datagram().node_port;
            neighbours += port == last + 1;
            last = port;
            ports.insert(port);
            pass_seconds(client.seconds_to_give_up);
            take_udp();
            ASSERT_TRUE(output) << client.line;
        }
        EXPECT_GE(ports.size(), queries - 2U) << client.line;
        EXPECT_LE(neighbours, 2) << client.line;
    }
}

} // namespace
} // namespace kelo::test
