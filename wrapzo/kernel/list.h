// What code inside wrapzo needs beside the list's exports.
#pragma once

#include "kernel/handles.h"
#include "wrapzo/list.h"

#include <cstddef>
#include <span>

namespace wrapzo {

using OwnedList = Owned<HBVLIST, BvList_Destroy>;

// Holds the lock of a list that has one.
class ListLock {
public:
    explicit ListLock(HBVLIST list) : section_(list->flags & BV_LIST_LOCKED ? &list->lock : nullptr)
    {
        if (section_)
            EnterCriticalSection(section_);
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock()
    {
        if (section_)
            LeaveCriticalSection(section_);
    }

private:
    CRITICAL_SECTION* section_;
};

// The items of a list whose item size is that of `Item`; valid until the list changes.
template <typename Item>
std::span<Item> items_of(HBVLIST list)
{
    return {static_cast<Item*>(list->items), static_cast<std::size_t>(list->count)};
}

// Where the item at `index` is stored.
inline std::byte* slot(HBVLIST list, int index)
{
    return static_cast<std::byte*>(list->items) + index * list->item_size;
}

inline bool holds_values(HBVLIST list)
{
    return list->flags & BV_LIST_VALUES;
}

inline bool holds_blocks(HBVLIST list)
{
    return list->flags & BV_LIST_POINTERS;
}

constexpr std::size_t round_up_to_words(std::size_t bytes)
{
    return (bytes + 3) / 4 * 4;
}

} // namespace wrapzo
