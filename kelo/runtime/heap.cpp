#include "runtime/heap.h"

#include "runtime/log.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kelo {
namespace {

constexpr std::uint32_t head_word = 0x11223344;
constexpr std::uint32_t condemned_head_word = 0x11223345;
constexpr std::uint32_t tail_word = 0x55667788;
constexpr std::size_t word_size = sizeof(std::uint32_t);
constexpr std::size_t largest_block = std::numeric_limits<std::int32_t>::max() / 2;

// The check word comes last, where an underrun meets it first.
struct alignas(std::max_align_t) BlockHead {
    std::array<std::uint32_t, 2> padding;
    std::uint32_t size;
    std::uint32_t check;
};

std::size_t blocks_used = 0;
std::size_t bytes_used = 0;

constexpr std::size_t whole_words(std::size_t size)
{
    return (size + word_size - 1) / word_size * word_size;
}

std::uint32_t& tail_of(BlockHead* head)
{
    return reinterpret_cast<std::uint32_t*>(head + 1)[whole_words(head->size) / word_size];
}

} // namespace

void* mem_alloc(std::size_t size)
{
    if (size > largest_block)
        return nullptr;
    void* memory = std::malloc(sizeof(BlockHead) + whole_words(size) + word_size);
    if (!memory)
        return nullptr;
    auto* head = new (memory) BlockHead{.size = static_cast<std::uint32_t>(size), .check = head_word};
    tail_of(head) = tail_word;
    ++blocks_used;
    bytes_used += size;
    return head + 1;
}

void* mem_calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > largest_block / size)
        return nullptr;
    void* data = mem_alloc(count * size);
    return data ? std::memset(data, 0, count * size) : nullptr;
}

void mem_free(void* data)
{
    if (!data)
        return;
    BlockHead* head = static_cast<BlockHead*>(data) - 1;
    if (head->check != head_word) {
        netlog("!Start of memory block corrupted (%p)|%ld| %lx != %lx", data, head->size, head_word, head->check);
        return;
    }
    if (tail_of(head) != tail_word) {
        head->check = condemned_head_word;
        netlog("!End of memory block corrupted (%p)|%ld| %lx != %lx", data, head->size, tail_word, tail_of(head));
        return;
    }
    // A second free must find the word gone, so the compiler may not drop this store.
    static_cast<volatile std::uint32_t&>(head->check) = 0;
    --blocks_used;
    bytes_used -= head->size;
    std::free(head);
}

std::size_t mem_blocks_used()
{
    return blocks_used;
}

std::size_t mem_bytes_used()
{
    return bytes_used;
}

} // namespace kelo
