#include "tests/support/kernel/win32/kernel_fixture.h"

#include "kernel/list.h"

#include <algorithm>
#include <random>
#include <thread>

namespace wrapzo {
namespace {

using testing::ElementsAre;

OwnedList create(DWORD flags, int item_bytes = 4, int count = 0, int step = 0)
{
    HBVLIST list = nullptr;
    EXPECT_EQ(BvList_CreateExZ(&list, item_bytes, count, step, flags, 0, 0, 0), S_OK);
    return OwnedList(list);
}

OwnedList words(const std::vector<int>& values)
{
    OwnedList list = create(0);
    BvList_InsertList(list.get(), -1, values.data(), values.size());
    return list;
}

template <typename Item = int>
std::vector<Item> contents(const OwnedList& list)
{
    return {items_of<Item>(list.get()).begin(), items_of<Item>(list.get()).end()};
}

std::string letters(const OwnedList& list)
{
    std::string text;
    for (const char* const block : items_of<const char*>(list.get()))
        text += block;
    return text;
}

const void* word(int value)
{
    return reinterpret_cast<const void*>(value);
}

int WINAPI compare_words(void* direction, const void* a, const void* b)
{
    return (reinterpret_cast<int>(a) - reinterpret_cast<int>(b)) * (direction ? -1 : 1);
}

TEST(List, CapacityMovesInWholeSteps)
{
    for (const auto& [count, step, capacity] : {std::tuple(0, 0, 16), {1, 1, 4}, {20, 16, 32}, {1, 100'000, 66'560}})
        EXPECT_EQ(create(0, 4, count, step)->capacity, capacity);

    const OwnedList list = create(BV_LIST_VALUES, 9);
    EXPECT_EQ(list->item_size, 12);
    BvList_ArrayForceItemCount(list.get(), 40, FALSE);
    EXPECT_EQ(list->capacity, 48);
    BvList_DeleteList(list.get(), 17, -1, TRUE);
    EXPECT_EQ(list->capacity, 32);
    BvList_ShrinkAllocated(list.get(), 1000);
    EXPECT_EQ(BvList_GrowAllocated(list.get(), 0x1555'5550), E_OUTOFMEMORY);
    EXPECT_EQ(std::pair(list->count, list->capacity), std::pair(17, 32));
}

TEST(List, TheHeaderMayBeTheCallers)
{
    BVLIST header;
    HBVLIST list = nullptr;
    EXPECT_EQ(BvList_CreateExZ(&list, 4, 0, 0, BV_LIST_POINTERS | BV_LIST_VALUES, 0, 0, 0), E_FAIL);
    EXPECT_EQ(BvList_CreateExZ(&list, 4, 0, 0, BV_LIST_CALLERS_HEADER, 0, 0, 0), E_FAIL);
    list = &header;
    EXPECT_EQ(BvList_CreateExZ(&list, 4, 0, 0, BV_LIST_CALLERS_HEADER, 0, 0, 0), S_OK);
    EXPECT_EQ(BvList_GetCreateOptions(list), 0x40000008U);
    EXPECT_TRUE(BvList_IsList(&header, 80));
    EXPECT_FALSE(BvList_IsList(&header, 76));
    BvList_Destroy(list);
    EXPECT_FALSE(BvList_IsListFast(&header));
}

TEST(List, InsertingMovingAndDeleting)
{
    const OwnedList list = words({1, 5});
    const int more[] = {2, 3, 4};
    BvList_InsertList(list.get(), 1, more, 3);
    BvList_MoveRange(list.get(), 0, 3, 2);
    EXPECT_THAT(contents(list), ElementsAre(3, 4, 5, 1, 2));
    BvList_MoveRange(list.get(), 2, -1, -1);
    EXPECT_THAT(contents(list), ElementsAre(5, 1, 2, 3, 4));
    EXPECT_EQ(BvList_MoveRange(list.get(), 1, 4, 2), E_FAIL);
    EXPECT_EQ(BvList_MoveRange(list.get(), -1, 0, 1), E_INVALIDARG);
    EXPECT_EQ(BvList_FindSpecificItemRange(list.get(), -1, 99, word(3)), 3);
    EXPECT_EQ(BvList_FindSpecificItemRange(list.get(), 0, 3, word(3)), -1);

    EXPECT_EQ(BvList_DeleteList(list.get(), 5, 1, FALSE), E_FAIL);
    EXPECT_EQ(BvList_DeleteList(list.get(), 5, -1, FALSE), S_OK);
    EXPECT_EQ(BvList_DeleteList(list.get(), 3, 10, FALSE), S_OK);
    EXPECT_THAT(contents(list), ElementsAre(5, 1, 2));
    EXPECT_EQ(static_cast<int*>(list->items)[3], 0);
}

TEST(List, AllSortsAgreeAndSortedRangesAreSearched)
{
    std::vector<int> values(101);
    std::ranges::generate(values, [random = std::minstd_rand()]() mutable { return random() % 60; });
    const OwnedList selected = words(values);
    const OwnedList heaped = words(values);
    const OwnedList copied = create(0);
    EXPECT_EQ(BvList_SortTo(copied.get(), heaped.get(), &values, compare_words), S_OK);
    EXPECT_EQ(BvList_SortTo(create(BV_LIST_POINTERS).get(), heaped.get(), nullptr, compare_words), E_FAIL);
    BvList_Sort(selected.get(), &values, compare_words);
    BvList_HeapSort(heaped.get(), &values, compare_words);
    std::ranges::sort(values, std::greater());
    EXPECT_EQ(contents(selected), values);
    EXPECT_EQ(contents(heaped), values);
    EXPECT_EQ(contents(copied), values);

    const OwnedList list = words({10, 20, 20, 40});
    EXPECT_EQ(BvList_FindSortedItemRange(list.get(), word(20), 0, -1, compare_words), 1);
    EXPECT_EQ(BvList_FindSortedItemRange(list.get(), word(10), 1, -1, compare_words), -1);
    for (const auto& [key, start, place] : {std::tuple(30, 0, 3), {50, 0, 4}, {5, 2, 2}, {5, 4, 0}, {5, 5, -1}})
        EXPECT_EQ(BvList_FindSortedInsertIndexRange(list.get(), word(key), start, -1, compare_words), place);
}

TEST(List, BlocksBelongToTheirList)
{
    const OwnedList list = create(BV_LIST_POINTERS | BV_LIST_PRIVATE_HEAP);
    void* block = nullptr;
    EXPECT_EQ(BvList_InsertList(list.get(), 0, &block, 1), E_FAIL);
    EXPECT_EQ(BvList_InsertList(list.get(), 0, nullptr, -1), E_FAIL);
    ASSERT_EQ(BvList_AllocItem(list.get(), 1, &block), S_OK);
    *static_cast<char*>(block) = 'a';
    int index = 0;
    EXPECT_EQ(BvList_AllocAndInsertItem(list.get(), "b", 2, 0, &index), E_FAIL);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(BvList_InsertList(list.get(), 0, nullptr, -1), S_OK);
    EXPECT_EQ(BvList_DeleteList(list.get(), -1, -1, FALSE), E_FAIL);
    EXPECT_EQ(BvList_ReAllocItem(list.get(), 1, 100), E_FAIL);
    EXPECT_EQ(BvList_ReAllocItem(list.get(), 0, 100), S_OK);
    EXPECT_EQ(BvList_AllocSize(list.get(), 0), 100);
    EXPECT_EQ(letters(list), "a");
}

TEST(List, MovedBlocksKeepTheirOrderAndOutliveTheSource)
{
    for (const DWORD heap : {0, BV_LIST_PRIVATE_HEAP}) {
        const OwnedList target = create(BV_LIST_POINTERS);
        OwnedList source = create(BV_LIST_POINTERS | heap);
        BvList_AllocAndInsertItem(target.get(), "x", 2, -1, nullptr);
        for (const char* const letter : {"a", "b", "c"})
            BvList_AllocAndInsertItem(source.get(), letter, 2, -1, nullptr);
        void* const last = contents<void*>(source).back();
        EXPECT_EQ(BvList_MoveItemsBetweenHeapLists(target.get(), -1, source.get(), -1, 1), E_FAIL);
        EXPECT_EQ(BvList_MoveItemsBetweenHeapLists(target.get(), -1, source.get(), 1, -1), E_FAIL);
        EXPECT_EQ(BvList_MoveItemsBetweenHeapLists(target.get(), -1, source.get(), 1, 2), S_OK);
        EXPECT_EQ(letters(source), "a");
        source.reset();
        EXPECT_EQ(letters(target), "xbc");
        EXPECT_EQ(contents<void*>(target).back() == last, heap == 0);
    }
}

TEST(List, ALockedListLosesNothingBetweenThreads)
{
    const OwnedList list = create(BV_LIST_POINTERS | BV_LIST_PRIVATE_HEAP | BV_LIST_LOCKED);
    const auto fill = [&] {
        for (int round = 0; round < 2000; ++round)
            BvList_AllocAndInsertItem(list.get(), "x", 2, 0, nullptr);
    };
    std::thread other(fill);
    fill();
    other.join();
    EXPECT_EQ(letters(list), std::string(4000, 'x'));
}

} // namespace
} // namespace wrapzo
