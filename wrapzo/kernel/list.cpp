#include "kernel/list.h"

#include "kernel/portable/text_sink.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <malloc.h>
#include <utility>

static_assert(sizeof(BVLIST) == 80);

namespace wrapzo {
namespace {

constexpr DWORD list_magic = 0x534C5642; // "BVLS"
constexpr int default_count = 16;
constexpr int least_count = 4;
constexpr int greatest_step = 66560;
constexpr SIZE_T initial_heap_bytes = 4096;

LONGLONG whole_steps(HBVLIST list, LONGLONG items)
{
    return (items + list->growth_step - 1) / list->growth_step * list->growth_step;
}

HGLOBAL resized_array(HBVLIST list, SIZE_T bytes)
{
    if (!list->items)
        return GlobalAlloc(GHND, bytes);
    const HGLOBAL array = GlobalHandle(list->items);
    GlobalUnlock(array);
    const HGLOBAL resized = GlobalReAlloc(array, bytes, GMEM_MOVEABLE);
    if (!resized)
        list->items = GlobalLock(array);
    return resized;
}

HRESULT set_capacity(HBVLIST list, LONGLONG capacity)
{
    if (list->item_size <= 0 || capacity > INT_MAX / list->item_size)
        return E_OUTOFMEMORY;
    const HGLOBAL array = resized_array(list, std::max<SIZE_T>(capacity, 1) * list->item_size);
    if (!array)
        return E_OUTOFMEMORY;
    list->items = GlobalLock(array);
    const int previous = std::exchange(list->capacity, static_cast<int>(capacity));
    if (previous < capacity)
        std::fill(slot(list, previous), slot(list, list->capacity), std::byte{});
    return S_OK;
}

HRESULT grow(HBVLIST list, LONGLONG items)
{
    return set_capacity(list, list->capacity + whole_steps(list, items));
}

void* allocate_block(HBVLIST list, int bytes)
{
    if (bytes < 0)
        return nullptr;
    return list->heap ? HeapAlloc(list->heap, list->heap_alloc_flags, bytes) : std::calloc(1, bytes);
}

void free_block(HBVLIST list, void* block)
{
    if (list->heap)
        HeapFree(list->heap, list->heap_free_flags, block);
    else
        std::free(block);
}

int block_size(HBVLIST list, void* block)
{
    if (!block)
        return 0;
    return list->heap ? HeapSize(list->heap, list->heap_free_flags, block) : _msize(block);
}

bool is_index(HBVLIST list, int index)
{
    return index >= 0 && index < list->count;
}

int insert_position(HBVLIST list, int index)
{
    return is_index(list, index) ? index : list->count;
}

HRESULT insert_items(HBVLIST list, int index, const void* items, LONGLONG count)
{
    if (list->count + count > list->capacity && FAILED(grow(list, count)))
        return E_OUTOFMEMORY;
    std::byte* const place = slot(list, insert_position(list, index));
    const auto bytes = static_cast<std::size_t>(count * list->item_size);
    std::memmove(place + bytes, place, slot(list, list->count) - place);
    std::memmove(place, items, bytes);
    list->count += static_cast<int>(count);
    list->pending_item = nullptr;
    return S_OK;
}

// Takes items out without freeing their blocks.
void remove_items(HBVLIST list, int index, int count)
{
    std::byte* const end = slot(list, list->count);
    std::fill(std::copy(slot(list, index + count), end, slot(list, index)), end, std::byte{});
    list->count -= count;
}

HRESULT discard_pending_item(HBVLIST list)
{
    if (!list->pending_item)
        return E_FAIL;
    free_block(list, std::exchange(list->pending_item, nullptr));
    return S_OK;
}

// A block must be freed in the heap that it came from, so between different heaps it is copied.
HRESULT move_block(HBVLIST target, int target_index, HBVLIST source, int source_index)
{
    void* const block = items_of<void*>(source)[source_index];
    if (target->heap == source->heap || !block) {
        if (FAILED(insert_items(target, target_index, &block, 1)))
            return E_OUTOFMEMORY;
        remove_items(source, source_index, 1);
        return S_OK;
    }
    const HRESULT result = BvList_AllocAndInsertItem(target, block, block_size(source, block), target_index, nullptr);
    return FAILED(result) ? result : BvList_DeleteList(source, source_index, 1, FALSE);
}

HRESULT initialize(HBVLIST list, int item_bytes, int initial_count, int growth_step, DWORD flags)
{
    *list = {};
    list->magic = list_magic;
    list->flags = flags | BV_LIST_ANY_THREAD;
    list->owner_thread = GetCurrentThreadId();
    list->item_size = holds_values(list) ? round_up_to_words(item_bytes) : sizeof(void*);
    list->growth_step = growth_step < 1 ? default_count : std::clamp(growth_step, least_count, greatest_step);
    if (flags & BV_LIST_LOCKED)
        InitializeCriticalSection(&list->lock);
    if (holds_blocks(list) && (flags & BV_LIST_PRIVATE_HEAP)) {
        list->heap_free_flags = HEAP_NO_SERIALIZE;
        list->heap_alloc_flags = HEAP_NO_SERIALIZE | HEAP_ZERO_MEMORY;
        list->heap = HeapCreate(HEAP_NO_SERIALIZE, initial_heap_bytes, 0);
        if (!list->heap)
            return E_OUTOFMEMORY;
    }
    return grow(list, initial_count < 1 ? default_count : std::max(initial_count, least_count));
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvList_CreateExZ(HBVLIST* list, int item_bytes, int initial_count, int growth_step, DWORD flags, DWORD,
                                DWORD, DWORD)
{
    const bool callers_header = flags & BV_LIST_CALLERS_HEADER;
    if (!callers_header)
        *list = nullptr;
    if ((callers_header && !*list) || ((flags & BV_LIST_POINTERS) && (flags & BV_LIST_VALUES)))
        return E_FAIL;
    OwnedList created(callers_header ? *list : allocate<BVLIST>(1).release());
    if (!created || FAILED(initialize(created.get(), item_bytes, initial_count, growth_step, flags)))
        return E_OUTOFMEMORY;
    *list = created.release();
    return S_OK;
}

HRESULT WINAPI BvList_Destroy(HBVLIST list)
{
    if (!list)
        return S_OK;
    if (list->heap) {
        HeapDestroy(list->heap);
    } else if (holds_blocks(list)) {
        discard_pending_item(list);
        BvList_DeleteList(list, 0, -1, FALSE);
    }
    if (list->items) {
        const HGLOBAL array = GlobalHandle(list->items);
        GlobalUnlock(array);
        GlobalFree(array);
    }
    if (list->flags & BV_LIST_LOCKED)
        DeleteCriticalSection(&list->lock);

    // Unlike a plain assignment, this is not optimised away in front of `free`, so a stale handle is no list.
    const bool callers_header = list->flags & BV_LIST_CALLERS_HEADER;
    SecureZeroMemory(list, sizeof *list);
    if (!callers_header)
        std::free(list);
    return S_OK;
}

BOOL WINAPI BvList_IsList(HBVLIST list, int header_bytes)
{
    return header_bytes == sizeof(BVLIST) && !IsBadReadPtr(list, sizeof(BVLIST)) && BvList_IsListFast(list);
}

BOOL WINAPI BvList_IsListFast(HBVLIST list)
{
    return list->magic == list_magic;
}

BOOL WINAPI BvList_IsValidIndexSlow(HBVLIST list, int index)
{
    const ListLock lock(list);
    return is_index(list, index);
}

LONG WINAPI BvList_SetUserData(HBVLIST list, LONG value)
{
    return InterlockedExchange(&list->user_data, value);
}

LONG WINAPI BvList_GetUserData(HBVLIST list)
{
    return list->user_data;
}

DWORD WINAPI BvList_GetCreateOptions(HBVLIST list)
{
    return list->flags;
}

void* WINAPI BvList_GetSortCriteria(HBVLIST list)
{
    return list->sort_criteria;
}

DWORD WINAPI BvList_GetThreadOwner(HBVLIST list)
{
    return list->owner_thread;
}

HRESULT WINAPI BvList_SetThreadOwner(HBVLIST list, DWORD thread)
{
    list->owner_thread = thread != 0 ? thread : GetCurrentThreadId();
    return S_OK;
}

int WINAPI BvList_GetFileAndLine(HBVLIST, LPSTR out, int out_chars)
{
    copy_text(out, out_chars, "");
    return -1;
}

HRESULT WINAPI BvList_GrowAllocated(HBVLIST list, int items)
{
    const ListLock lock(list);
    return grow(list, std::max(items, 1));
}

HRESULT WINAPI BvList_ShrinkAllocated(HBVLIST list, int items)
{
    const ListLock lock(list);
    const int spare = list->capacity - list->count;
    LONGLONG reduction = whole_steps(list, items < 0 ? spare : std::min(items, spare));
    if (reduction > spare)
        reduction -= list->growth_step;
    return reduction == 0 ? S_OK : set_capacity(list, list->capacity - reduction);
}

HRESULT WINAPI BvList_InsertList(HBVLIST list, int index, const void* items, int count)
{
    const ListLock lock(list);
    if (!items)
        return count == -1 && list->pending_item ? insert_items(list, index, &list->pending_item, 1) : E_FAIL;
    if (count >= 0 && holds_blocks(list))
        return E_FAIL;
    return insert_items(list, index, items, std::abs(LONGLONG{count}));
}

HRESULT WINAPI BvList_DeleteList(HBVLIST list, int index, int count, BOOL shrink)
{
    const ListLock lock(list);
    if (index < 0 && count < 0)
        return discard_pending_item(list);
    if (count < 0)
        count = list->count - index;
    if (count <= 0)
        return S_OK;
    if (!is_index(list, index))
        return E_FAIL;

    count = std::min(count, list->count - index);
    if (holds_blocks(list)) {
        for (void* const block : items_of<void*>(list).subspan(index, count))
            free_block(list, block);
    }
    remove_items(list, index, count);
    if (shrink && list->capacity - list->count > list->growth_step)
        BvList_ShrinkAllocated(list, -1);
    return S_OK;
}

HRESULT WINAPI BvList_ArrayForceItemCount(HBVLIST list, int count, BOOL)
{
    const ListLock lock(list);
    if (!holds_values(list) || count < 0)
        return E_FAIL;
    if (count > list->capacity && FAILED(grow(list, count - list->capacity)))
        return E_OUTOFMEMORY;
    list->count = count;
    return S_OK;
}

HRESULT WINAPI BvList_MoveRange(HBVLIST list, int from, int to, int count)
{
    if (from < 0)
        return E_INVALIDARG;
    const ListLock lock(list);
    to = std::max(to, 0);
    const int available = list->count - std::max(from, to);
    if (available < 0 || count > available)
        return E_FAIL;
    if (count < 0)
        count = available;
    if (from < to)
        std::rotate(slot(list, from), slot(list, from + count), slot(list, to + count));
    else
        std::rotate(slot(list, to), slot(list, from), slot(list, from + count));
    return S_OK;
}

HRESULT WINAPI BvList_AllocItem(HBVLIST list, int bytes, void** block)
{
    const ListLock lock(list);
    store_optional(block, nullptr);
    if (!holds_blocks(list) || list->pending_item)
        return E_FAIL;
    list->pending_item = allocate_block(list, bytes);
    store_optional(block, list->pending_item);
    return list->pending_item ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI BvList_AllocAndInsertItem(HBVLIST list, const void* data, int bytes, int index, int* used_index)
{
    const ListLock lock(list);
    store_optional(used_index, -1);
    void* block = nullptr;
    if (const HRESULT result = BvList_AllocItem(list, bytes, &block); FAILED(result))
        return result;
    if (data)
        std::memcpy(block, data, bytes);
    index = insert_position(list, index);
    if (FAILED(insert_items(list, index, &block, 1))) {
        discard_pending_item(list);
        return E_OUTOFMEMORY;
    }
    store_optional(used_index, index);
    return S_OK;
}

int WINAPI BvList_AllocSize(HBVLIST list, int index)
{
    const ListLock lock(list);
    if (index >= list->count)
        return 0;
    if (index >= 0)
        return holds_blocks(list) ? block_size(list, items_of<void*>(list)[index]) : list->item_size;
    int bytes = sizeof(BVLIST) + GlobalSize(GlobalHandle(list->items));
    if (holds_blocks(list)) {
        for (void* const block : items_of<void*>(list))
            bytes += block_size(list, block);
    }
    return bytes;
}

HRESULT WINAPI BvList_ReAllocItem(HBVLIST list, int index, int bytes)
{
    const ListLock lock(list);
    if (!holds_blocks(list) || !is_index(list, index))
        return E_FAIL;
    void* const resized = allocate_block(list, bytes);
    if (!resized)
        return E_OUTOFMEMORY;
    void* const previous = std::exchange(items_of<void*>(list)[index], resized);
    std::copy_n(static_cast<char*>(previous), std::min(bytes, block_size(list, previous)), static_cast<char*>(resized));
    free_block(list, previous);
    return S_OK;
}

HRESULT WINAPI BvList_MoveItemsBetweenHeapLists(HBVLIST target, int target_index, HBVLIST source, int source_index,
                                                int count)
{
    const ListLock target_lock(target);
    const ListLock source_lock(source);
    if (!holds_blocks(target) || !holds_blocks(source) || target == source || target->pending_item || source_index < 0)
        return E_FAIL;
    if (count < 0)
        count = source->count;
    if (count > 0 && count > source->count - source_index)
        return E_FAIL;
    target_index = insert_position(target, target_index);
    HRESULT result = S_OK;
    while (SUCCEEDED(result) && count > 0)
        result = move_block(target, target_index, source, source_index + --count);
    return result;
}
