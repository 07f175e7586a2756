#include "kernel/tokens.h"

#include "kernel/list.h"
#include "wrapzo/format.h"

#include <cstring>
#include <utility>

namespace wrapzo {
namespace {

// The head of a token's block; the name and the value follow it.
struct BVPRINTFTOKEN {
    DWORD reserved;
    const char* name;
    int value_length;
    const char* value;
};

// Sorted by name.
HBVLIST tokens;

int WINAPI compare_names(void*, const void* name, const void* token)
{
    return lstrcmpiA(static_cast<const char*>(name), static_cast<const BVPRINTFTOKEN*>(token)->name);
}

int find_token(const char* name)
{
    return BvList_FindSortedItemRange(tokens, name, 0, -1, compare_names);
}

} // namespace

bool create_token_list()
{
    return SUCCEEDED(BvList_CreateExZ(&tokens, sizeof(void*), 0, 0, BV_LIST_LOCKED | BV_LIST_POINTERS, 0, 0, 0));
}

void destroy_token_list()
{
    BvList_Destroy(std::exchange(tokens, nullptr));
}

bool append_token(TextSink& out, const char* name)
{
    if (!tokens)
        return false;
    const ListLock lock(tokens);
    const int index = find_token(name);
    if (index < 0)
        return false;
    const BVPRINTFTOKEN& token = *items_of<const BVPRINTFTOKEN*>(tokens)[index];
    out.append({token.value, token.value + token.value_length});
    return true;
}

} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvPrintF_AddToken(LPCSTR name, LPCSTR value)
{
    if (!tokens || !name)
        return FALSE;
    const ListLock lock(tokens);
    BvPrintF_DeleteToken(name);

    value = or_empty(value);
    const int name_bytes = round_up_to_words(std::strlen(name) + 1);
    const int value_length = std::strlen(value);
    const int index = BvList_FindSortedInsertIndexRange(tokens, name, 0, -1, compare_names);
    const int bytes = sizeof(BVPRINTFTOKEN) + name_bytes + value_length + 1;
    if (FAILED(BvList_AllocAndInsertItem(tokens, nullptr, bytes, index, nullptr)))
        return FALSE;

    BVPRINTFTOKEN* const token = items_of<BVPRINTFTOKEN*>(tokens)[index];
    char* const texts = reinterpret_cast<char*>(token + 1);
    *token = {0, std::strcpy(texts, name), value_length, std::strcpy(texts + name_bytes, value)};
    return TRUE;
}

BOOL WINAPI BvPrintF_DeleteToken(LPCSTR name)
{
    if (!tokens || !name)
        return FALSE;
    const ListLock lock(tokens);
    const int index = find_token(name);
    return index >= 0 && SUCCEEDED(BvList_DeleteList(tokens, index, 1, FALSE));
}
