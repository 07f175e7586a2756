// Searching and sorting lists.
#include "kernel/list.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {
namespace {

struct Range {
    int begin;
    int end;
};

Range range_of(HBVLIST list, int start, int count)
{
    start = std::max(start, 0);
    const int available = std::max(list->count - start, 0);
    return {start, start + (count < 0 ? available : std::min(count, available))};
}

// What callbacks get for an item.
const void* item_at(HBVLIST list, int index)
{
    return holds_values(list) ? slot(list, index) : items_of<void*>(list)[index];
}

template <typename Predicate>
int find_in(Range range, Predicate matches)
{
    for (int index = range.begin; index < range.end; ++index) {
        if (matches(index))
            return index;
    }
    return -1;
}

struct Place {
    int index;
    bool found;
};

Place bisect(HBVLIST list, Range range, const void* key, BVLISTCOMPARE compare)
{
    while (range.begin < range.end) {
        const int probe = range.begin + (range.end - range.begin - 1) / 2;
        const int order = compare(list->sort_criteria, key, item_at(list, probe));
        if (order == 0)
            return {probe, true};
        if (order < 0)
            range.end = probe;
        else
            range.begin = probe + 1;
    }
    return {range.begin, false};
}

// Sorting by hand rather than with the standard library keeps it within the array whatever a callback answers.
class Sorter {
public:
    Sorter(HBVLIST list, void* criteria, BVLISTCOMPARE compare) : lock_(list), list_(list), compare_(compare)
    {
        list->sort_criteria = criteria;
    }

    void by_selection()
    {
        for (int last = count() - 1; last > 0; --last) {
            int greatest = 0;
            for (int candidate = 1; candidate <= last; ++candidate) {
                if (is_after(candidate, greatest))
                    greatest = candidate;
            }
            exchange(greatest, last);
        }
    }

    void by_heap()
    {
        for (int parent = count() / 2 - 1; parent >= 0; --parent)
            sift_down(parent, count());
        for (int last = count() - 1; last > 0; --last) {
            exchange(0, last);
            sift_down(0, last);
        }
    }

private:
    int count() const { return compare_ ? list_->count : 0; }

    bool is_after(int a, int b) const
    {
        return compare_(list_->sort_criteria, item_at(list_, a), item_at(list_, b)) > 0;
    }

    void exchange(int a, int b)
    {
        const auto words = [this](int index) { return reinterpret_cast<DWORD*>(slot(list_, index)); };
        if (a != b)
            std::swap_ranges(words(a), words(a + 1), words(b));
    }

    void sift_down(int parent, int heap_size)
    {
        for (int child = 2 * parent + 1; child < heap_size; parent = child, child = 2 * parent + 1) {
            if (child + 1 < heap_size && is_after(child + 1, child))
                ++child;
            if (!is_after(child, parent))
                return;
            exchange(child, parent);
        }
    }

    ListLock lock_;
    HBVLIST list_;
    BVLISTCOMPARE compare_;
};

} // namespace
} // namespace wrapzo

using namespace wrapzo;

int WINAPI BvList_FindSpecificItemRange(HBVLIST list, int start, int count, const void* item)
{
    const ListLock lock(list);
    const void* const bytes = holds_values(list) ? item : &item;
    return find_in(range_of(list, start, count),
                   [&](int index) { return std::memcmp(slot(list, index), bytes, list->item_size) == 0; });
}

int WINAPI BvList_FindItemRange(HBVLIST list, int start, int count, const void* key, BVLISTMATCH match)
{
    const ListLock lock(list);
    return find_in(range_of(list, start, count), [&](int index) { return match(key, item_at(list, index)) == 0; });
}

int WINAPI BvList_FindSortedItemRange(HBVLIST list, const void* key, int start, int count, BVLISTCOMPARE compare)
{
    const ListLock lock(list);
    const Place place = bisect(list, range_of(list, start, count), key, compare);
    return place.found ? place.index : -1;
}

int WINAPI BvList_FindSortedInsertIndexRange(HBVLIST list, const void* key, int start, int count, BVLISTCOMPARE compare)
{
    const ListLock lock(list);
    if (start > list->count)
        return -1;
    const Range range = range_of(list, start, count);
    return range.begin == range.end ? 0 : bisect(list, range, key, compare).index;
}

HRESULT WINAPI BvList_Sort(HBVLIST list, void* criteria, BVLISTCOMPARE compare)
{
    Sorter(list, criteria, compare).by_selection();
    return S_OK;
}

HRESULT WINAPI BvList_HeapSort(HBVLIST list, void* criteria, BVLISTCOMPARE compare)
{
    Sorter(list, criteria, compare).by_heap();
    return S_OK;
}

HRESULT WINAPI BvList_SortTo(HBVLIST target, HBVLIST source, void* criteria, BVLISTCOMPARE compare)
{
    const ListLock target_lock(target);
    const ListLock source_lock(source);
    target->sort_criteria = criteria;
    if (source->count > 0 && (target == source || target->item_size != source->item_size))
        return E_FAIL;
    HRESULT result = S_OK;
    for (int index = 0; SUCCEEDED(result) && index < source->count; ++index) {
        const int place = BvList_FindSortedInsertIndexRange(target, item_at(source, index), 0, -1, compare);
        result = BvList_InsertList(target, place, slot(source, index), 1);
    }
    return result;
}
