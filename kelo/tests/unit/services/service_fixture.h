// A program of the node on the running IP stack, with the test as its user and as the host at the other end.
#pragma once

#include "command/external.h"
#include "runtime/text.h"
#include "tests/support/fake_user.h"
#include "tests/support/udp_peer.h"
#include "tests/unit/ip/ip_fixture.h"

namespace kelo::test {

using namespace std::string_literals;

constexpr ip_addr stranger_ip{{44, 0, 0, 9}};

struct ServiceFixture : IpFixture {
    pcb* process = nullptr;
    std::optional<std::string> output; // with line feeds, once the program has ended
    int32_t result = 0;

    ~ServiceFixture() override
    {
        if (process && process->exists)
            end_processes();
    }

    // Runs a program in a process of its own, as far as it gets without time passing.
    void start(int32_t (*program)(Arguments), std::string line, std::string typed = {})
    {
        output.reset();
        process = spawn("PROGRAM", [=, this] {
            FakeUser sysop("N0OP", true);
            sysop.input = typed;
            result = program(argwords(line, 20));
            output = strrepl(sysop.output, '\r', '\n');
        });
        settle();
    }

    void stop()
    {
        ASSERT_TRUE(proc_stop(process));
        settle();
        EXPECT_TRUE(output);
    }

    // The datagram that the node must have sent, and no other.
    static SentUdp only_datagram()
    {
        const std::vector<SentUdp> sent = take_udp();
        EXPECT_EQ(sent.size(), 1U);
        return sent.empty() ? SentUdp() : sent.front();
    }
};

inline std::string be16(unsigned value)
{
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string be32(uint32_t value)
{
    return be16(value >> 16) + be16(value);
}

} // namespace kelo::test
