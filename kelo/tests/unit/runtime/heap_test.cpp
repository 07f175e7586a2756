#include "runtime/heap.h"

#include "tests/support/files.h"

#include <gmock/gmock.h>

#include <array>

namespace kelo {
namespace {

using testing::ContainsRegex;

TEST(Heap, CountsWhatIsInUseAndRefusesSizesThatOverflow)
{
    const std::size_t blocks_before = mem_blocks_used();
    const std::size_t bytes_before = mem_bytes_used();
    auto* block = static_cast<char*>(mem_calloc(5, 3));
    EXPECT_EQ(std::string(block, 15), std::string(15, '\0'));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0U);
    EXPECT_EQ(mem_alloc(SIZE_MAX - 2), nullptr);
    EXPECT_EQ(mem_calloc(SIZE_MAX / 2 + 2, 2), nullptr);
    EXPECT_EQ(mem_blocks_used() - blocks_before, 1U);
    EXPECT_EQ(mem_bytes_used() - bytes_before, 15U);
    mem_free(block);
    EXPECT_EQ(mem_blocks_used(), blocks_before);
    EXPECT_EQ(mem_bytes_used(), bytes_before);
}

TEST(Heap, ADamagedBlockIsLoggedAndNeverReused)
{
    const std::size_t blocks_before = mem_blocks_used();
    // The damaged blocks stay reachable, and so are no leak.
    static std::array<char*, 8> damaged;
    static std::size_t runs = 0;
    char* block = damaged.at(runs++ % damaged.size()) = static_cast<char*>(mem_alloc(5));
    block[8] = 0;
    mem_free(block);
    mem_free(block);
    EXPECT_THAT(test::logged(), ContainsRegex("End of memory block corrupted .*\\|5\\| 55667788 != 55667700\n"
                                              ".*Start of memory block corrupted .*\\|5\\| 11223344 != 11223345\n"));
    EXPECT_EQ(mem_blocks_used() - blocks_before, 1U);
}

} // namespace
} // namespace kelo
