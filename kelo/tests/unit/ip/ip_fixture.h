// A test on the running IP stack. It fails when it leaves a buffer behind.
#pragma once

#include "ax25/frame.h"
#include "runtime/format.h"
#include "tests/support/ip_network.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

namespace kelo::test {

struct IpFixture : testing::Test {
    IpFixture() { start_ip(); }

    void TearDown() override
    {
        settle();
        EXPECT_EQ(buf_avail(), buf_total());
    }

    // The traffic of one ICMP message to the host.
    static std::string to_host(std::string_view kind)
    {
        return formatted("SLIP SDEV0 44.0.0.2>44.0.0.1 icmp %s;", kind);
    }

    // The traffic that a UDP datagram from the host causes.
    static std::string send_to(std::string_view destination)
    {
        from_slip(make_udp(host_ip, ip(destination), 9, "x"));
        return take_traffic();
    }
};

inline testing::AssertionResult holds(std::string_view text, std::string_view part)
{
    return testing::AssertionResult(text.find(part) != text.npos) << "looked for '" << part << "' in:\n" << text;
}

} // namespace kelo::test
