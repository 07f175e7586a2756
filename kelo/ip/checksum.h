// The Internet checksum (RFC 1071).
#pragma once

#include "runtime/bytes.h"

namespace kelo {

// The checksum of `bytes`, an odd count padded with zero. It is 0 for a message that holds its right checksum.
// `ahead` is the plain sum of any 16-bit words that count as standing in front of them.
uint16_t ip_cksum(ByteView bytes, uint32_t ahead = 0);

// The checksum of a message after one of its 16-bit words has changed (RFC 1624).
uint16_t cksum_adjust(uint16_t checksum, uint16_t old_word, uint16_t new_word);

// Computes the checksum of `message` and stores it in its field at `offset`.
void cksum_store(ByteSpan message, size_t offset, uint32_t ahead = 0);

// The 16-bit word in network order at `offset`, which must lie inside `bytes`.
uint16_t word_at(ByteView bytes, size_t offset);
void set_word_at(ByteSpan bytes, size_t offset, uint16_t word);

} // namespace kelo
