#include "ip/checksum.h"

namespace kelo {
namespace {

uint16_t folded_complement(uint32_t sum)
{
    while (sum > UINT16_MAX)
        sum = (sum & UINT16_MAX) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

} // namespace

uint16_t ip_cksum(ByteView bytes, uint32_t ahead)
{
    uint32_t sum = ahead;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        sum += bytes[at] << 8 | bytes[at + 1];
    if (bytes.size() % 2 != 0)
        sum += bytes.back() << 8;
    return folded_complement(sum);
}

uint16_t cksum_adjust(uint16_t checksum, uint16_t old_word, uint16_t new_word)
{
    return folded_complement(uint16_t(~checksum) + uint16_t(~old_word) + new_word);
}

void cksum_store(ByteSpan message, size_t offset, uint32_t ahead)
{
    set_word_at(message, offset, 0);
    set_word_at(message, offset, ip_cksum(message, ahead));
}

uint16_t word_at(ByteView bytes, size_t offset)
{
    return ByteReader(bytes.subspan(offset)).u16_be();
}

void set_word_at(ByteSpan bytes, size_t offset, uint16_t word)
{
    ByteWriter(bytes.subspan(offset)).u16_be(word);
}

} // namespace kelo
