#include "ip/tcp/syn_cookie.h"

#include "ip/tcp/tcb.h"
#include "os/clock.h"
#include "os/random.h"

#include <array>
#include <bit>

namespace kelo {
namespace {

// A cookie holds the segment size in its low byte and the hash above it.
constexpr uint32_t size_bits = 8;
constexpr uint32_t size_mask = (1U << size_bits) - 1;
static_assert(tcp_max_segment <= size_mask, "the segment size must fit the cookie");

// Of the millisecond clock: a cookie tells the period of about a second in which it was made, and so the round trip,
// and it counts for 64 periods, a minute that is ample even over the slowest radio link.
constexpr uint32_t period_shift = 10;
constexpr uint32_t periods_valid = 64;
constexpr uint32_t period_mask = UINT32_MAX >> period_shift; // so that the count wraps with the clock

using Key = std::array<uint64_t, 2>;

Key draw_key()
{
    const auto word = [] { return uint64_t{os_random()} << 32 | os_random(); };
    return {word(), word()};
}

Key key = draw_key();

// One round of the keyed hash that a stranger who sees its results cannot turn back into the key.
void sip_round(std::array<uint64_t, 4>& v)
{
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13) ^ v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16) ^ v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21) ^ v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17) ^ v[2];
    v[2] = std::rotl(v[2], 32);
}

template <size_t count>
uint64_t keyed_hash(const std::array<uint64_t, count>& words)
{
    constexpr size_t message_rounds = 2;
    constexpr size_t final_rounds = 4;
    constexpr uint64_t final_mark = 0xFF;
    std::array<uint64_t, 4> v{key[0] ^ 0x736f6d6570736575, key[1] ^ 0x646f72616e646f6d, key[0] ^ 0x6c7967656e657261,
                              key[1] ^ 0x7465646279746573};
    const auto take = [&](uint64_t word) {
        v[3] ^= word;
        for (size_t round = 0; round < message_rounds; ++round)
            sip_round(v);
        v[0] ^= word;
    };
    for (const uint64_t word : words)
        take(word);
    take(uint64_t{count * sizeof(uint64_t)} << 56);
    v[2] ^= final_mark;
    for (size_t round = 0; round < final_rounds; ++round)
        sip_round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

uint32_t hashed(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss, uint32_t mss, uint32_t period)
{
    const std::array<uint64_t, 3> words{uint64_t{local.address.number()} << 32 | remote.address.number(),
                                        uint64_t{local.port} << 16 | remote.port | uint64_t{mss} << 32,
                                        uint64_t{peer_iss} << 32 | period};
    return static_cast<uint32_t>(keyed_hash(words)) & ~size_mask;
}

uint32_t current_period()
{
    return msclock() >> period_shift;
}

} // namespace

uint32_t syn_cookie(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss, uint32_t mss)
{
    return hashed(local, remote, peer_iss, mss, current_period()) | mss;
}

std::optional<CookieContents> syn_cookie_open(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss,
                                              uint32_t cookie)
{
    const uint32_t mss = cookie & size_mask;
    if (mss == 0 || mss > tcp_max_segment)
        return std::nullopt;
    const uint32_t now = current_period();
    for (uint32_t age = 0; age < periods_valid; ++age) {
        const uint32_t period = (now - age) & period_mask;
        if ((cookie & ~size_mask) == hashed(local, remote, peer_iss, mss, period))
            return CookieContents{mss, period << period_shift};
    }
    return std::nullopt;
}

uint32_t syn_cookie_spread(ip_addr remote)
{
    // Apart from every cookie's words by its length.
    return static_cast<uint32_t>(keyed_hash(std::array<uint64_t, 1>{remote.number()}));
}

void syn_cookie_reset()
{
    key = draw_key();
}

} // namespace kelo
