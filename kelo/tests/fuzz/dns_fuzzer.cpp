// Any message as a response for the name server's cache. What the cache takes must be found again and be fit to list.

#include "services/dns_cache.h"
#include "tests/support/fake_user.h"
#include "tests/support/fresh_input.h"
#include "tests/support/test_clock.h"

#include <cstdlib>

using namespace kelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr uint32_t longest_lifetime_ms = 24 * 24 * 3'600'000;
    test::fresh_input();
    const ByteView message(data, std::min(size, dns_max_message_size));
    test::FakeUser user;
    const auto head = dns_parse_head(message);
    dns_cache_add(message, head ? head->flags : 0);
    cmd_dns("list +");

    const bool listed = user.output.find("\r   0 entries") != 0;
    if (listed != (head && dns_cache_find(*head)))
        std::abort();
    test::advance_clock(longest_lifetime_ms);
    dns_cache_expire();
    return 0;
}
