// A neighbour's compressed TCP: each packet follows its type and its 16-bit length. Whatever is restored must also
// survive being compressed for the next hop.

#include "ip/vj.h"
#include "tests/support/fresh_input.h"

#include <cstdlib>

namespace kelo {
namespace {

void fuzz(ByteReader input)
{
    vj_state near_link;
    vj_state far_link;
    while (!input.empty()) {
        const VjType type = input.u8() % 2 ? VjType::compressed_tcp : VjType::uncompressed_tcp;
        const size_t length = input.u16_be();
        const auto datagram = vj_uncompress(input.bytes(std::min(length, input.remaining())), type, near_link);
        if (!datagram)
            continue;
        const auto [next_type, bytes] = vj_compress(*datagram, far_link);
        const auto again = next_type == VjType::ip ? parse_datagram(bytes) : vj_uncompress(bytes, next_type, far_link);
        if (!again || wire_bytes(*again) != wire_bytes(*datagram))
            std::abort();
    }
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::test::fresh_input();
    kelo::fuzz(kelo::ByteReader({data, size}));
    return 0;
}
