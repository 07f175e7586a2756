// A growable array of words, of owned blocks or of fixed-size values.
// Operations give E_FAIL for the wrong kind of list or a bad index, and E_OUTOFMEMORY with the list unchanged.
// In a range, a negative start means 0, and a negative or excessive count means "to the end".
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

#define BV_LIST_POINTERS 0x00000002       // items point to blocks that the list allocates and frees
#define BV_LIST_VALUES 0x00000004         // items are stored in the array itself
#define BV_LIST_CALLERS_HEADER 0x00000008 // the caller supplies the BVLIST
#define BV_LIST_PRIVATE_HEAP 0x10000000
#define BV_LIST_ANY_THREAD 0x40000000 // always set
#define BV_LIST_LOCKED 0x80000000     // every operation holds the list's lock

// Callers read the first three fields; the others are the list's own.
typedef struct BVLIST {
    int count;
    int item_size;
    void* items;
    CRITICAL_SECTION lock;
    DWORD magic;
    DWORD flags;
    LONG user_data;
    void* sort_criteria;
    DWORD owner_thread;
    int capacity;
    int growth_step;
    HANDLE heap;
    DWORD heap_alloc_flags;
    DWORD heap_free_flags;
    void* pending_item;
} BVLIST, *HBVLIST;

// Callbacks get the address of a value list's item, and the item itself in other lists.
// A comparison is positive when `a` sorts after `b`; searches pass their key as `a`. A match is 0 when it matches.
typedef int(WINAPI* BVLISTCOMPARE)(void* criteria, const void* a, const void* b);
typedef int(WINAPI* BVLISTMATCH)(const void* key, const void* item);

// Creates a list. A value's size is rounded up to a multiple of 4; a count or step of 0 means 16.
// With BV_LIST_CALLERS_HEADER, *list already points to the header.
HRESULT WINAPI BvList_CreateExZ(HBVLIST* list, int item_bytes, int initial_count, int growth_step, DWORD flags,
                                DWORD unused1, DWORD unused2, DWORD unused3);

// Frees the list (null is accepted) and the blocks that it owns.
HRESULT WINAPI BvList_Destroy(HBVLIST list);

// Whether this is a live list. The first form also tests that `header_bytes` is sizeof(BVLIST) and can be read.
BOOL WINAPI BvList_IsList(HBVLIST list, int header_bytes);
BOOL WINAPI BvList_IsListFast(HBVLIST list);

// Whether the list has an item at this index.
BOOL WINAPI BvList_IsValidIndexSlow(HBVLIST list, int index);

// A word for the list's owner; setting it returns the previous one.
LONG WINAPI BvList_SetUserData(HBVLIST list, LONG value);
LONG WINAPI BvList_GetUserData(HBVLIST list);

// The BV_LIST_ flags, and the criteria of the last sort.
DWORD WINAPI BvList_GetCreateOptions(HBVLIST list);
void* WINAPI BvList_GetSortCriteria(HBVLIST list);

// The owner thread (0: the calling one). It is only recorded and restricts nothing.
DWORD WINAPI BvList_GetThreadOwner(HBVLIST list);
HRESULT WINAPI BvList_SetThreadOwner(HBVLIST list, DWORD thread);

// No creation site is kept: writes an empty text and returns -1.
int WINAPI BvList_GetFileAndLine(HBVLIST list, LPSTR out, int out_chars);

// Change the capacity by whole steps. Growing by 0 means one step; shrinking by a negative number, all spare room.
HRESULT WINAPI BvList_GrowAllocated(HBVLIST list, int items);
HRESULT WINAPI BvList_ShrinkAllocated(HBVLIST list, int items);

// Copies items, which must not lie in the list, before `index` (out of range: to the end). A pointer list wants the
// count negated, or null and -1 to insert its pending item.
HRESULT WINAPI BvList_InsertList(HBVLIST list, int index, const void* items, int count);

// Deletes items (`count` negative: to the end) and frees their blocks. Index and count -1 discard the pending item.
HRESULT WINAPI BvList_DeleteList(HBVLIST list, int index, int count, BOOL shrink);

// Sets a value list's count, growing it as needed.
HRESULT WINAPI BvList_ArrayForceItemCount(HBVLIST list, int count, BOOL unused);

// Moves a run of items so that it starts at `to`. E_INVALIDARG for a negative `from`.
HRESULT WINAPI BvList_MoveRange(HBVLIST list, int from, int to, int count);

// The first index in the range whose item equals `item`, or matches `key`; else -1.
int WINAPI BvList_FindSpecificItemRange(HBVLIST list, int start, int count, const void* item);
int WINAPI BvList_FindItemRange(HBVLIST list, int start, int count, const void* key, BVLISTMATCH match);

// Binary search of a sorted range: an index whose item equals the key, or -1.
int WINAPI BvList_FindSortedItemRange(HBVLIST list, const void* key, int start, int count, BVLISTCOMPARE compare);

// The index at which the key keeps the range sorted; 0 for an empty range, -1 for a start beyond the count.
int WINAPI BvList_FindSortedInsertIndexRange(HBVLIST list, const void* key, int start, int count,
                                             BVLISTCOMPARE compare);

// Sort ascending and remember the criteria: by selection in quadratic time, or by heap sort. Neither is stable.
HRESULT WINAPI BvList_Sort(HBVLIST list, void* criteria, BVLISTCOMPARE compare);
HRESULT WINAPI BvList_HeapSort(HBVLIST list, void* criteria, BVLISTCOMPARE compare);

// Inserts each item of `source` at its sorted place in another word or value list with the same item size.
HRESULT WINAPI BvList_SortTo(HBVLIST target, HBVLIST source, void* criteria, BVLISTCOMPARE compare);

// Allocates a zeroed block as a pointer list's one pending item.
HRESULT WINAPI BvList_AllocItem(HBVLIST list, int bytes, void** block);

// Inserts a new block that holds `data` (null: zeros). The optional `used_index` receives its index, or -1.
HRESULT WINAPI BvList_AllocAndInsertItem(HBVLIST list, const void* data, int bytes, int index, int* used_index);

// The size of an item or its block (0 when there is none); for a negative index, all the bytes that the list holds.
int WINAPI BvList_AllocSize(HBVLIST list, int index);

// Resizes the block of a pointer list's item; added bytes are zero.
HRESULT WINAPI BvList_ReAllocItem(HBVLIST list, int index, int bytes);

// Moves a run (`count` negative: all) from one pointer list to another. Blocks keep their addresses unless a list has
// a private heap.
HRESULT WINAPI BvList_MoveItemsBetweenHeapLists(HBVLIST target, int target_index, HBVLIST source, int source_index,
                                                int count);

BV_END_DECLS
