// Loading menus, and trimming and re-texting them.
#include "wrapzo/resources.h"

#include "kernel/format.h"
#include "kernel/language.h"

#include <cstring>

namespace wrapzo {
namespace {

constexpr int most_listed_ids = 10'000;
constexpr int token_text_chars = 100;
constexpr int expanded_chars = 2048;

std::span<const UINT> listed(const UINT* ids, int count)
{
    const int most = count < 0 ? most_listed_ids : count;
    int length = 0;
    while (ids && length < most && ids[length] != 0)
        ++length;
    return {ids, ids + length};
}

bool is_separator(HMENU menu, int position)
{
    MENUITEMINFOA item = {sizeof item, MIIM_FTYPE};
    return GetMenuItemInfoA(menu, position, TRUE, &item) && (item.fType & MFT_SEPARATOR);
}

// Lets `change` write a new text for each item that has one, at any depth. The items' states stay as they are.
template <int Chars, typename Change>
void change_texts(HMENU menu, Change change)
{
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        char text[Chars] = {};
        GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
        FixedText<expanded_chars> changed;
        change(changed, text);
        if (std::strcmp(changed.c_str(), text) != 0) {
            MENUITEMINFOA item = {sizeof item, MIIM_STRING};
            item.dwTypeData = const_cast<char*>(changed.c_str());
            SetMenuItemInfoA(menu, position, TRUE, &item);
        }
        if (const HMENU popup = GetSubMenu(menu, position))
            change_texts<Chars>(popup, change);
    }
}

void strip_marker(TextSink& out, std::string_view text)
{
    out.append(without_marker(text));
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HMENU WINAPI BvLoadMenu(HBVLANG language, LPCSTR name)
{
    const std::span<const BYTE> translated = satellite_bytes(language, name, RT_MENU);
    HMENU menu = translated.empty() ? nullptr : LoadMenuIndirectA(translated.data());
    if (!menu)
        menu = LoadMenuA(program_module(language), name);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        if (const HMENU popup = GetSubMenu(menu, position))
            change_texts<MAX_PATH>(popup, strip_marker);
    }
    return menu;
}

HMENU WINAPI BvLoadCulledMenu(HBVLANG language, LPCSTR name, const UINT* ids, int count, BOOL clean)
{
    const HMENU menu = BvLoadMenu(language, name);
    if (menu)
        BvCullMenu(menu, ids, count, clean);
    return menu;
}

BOOL WINAPI BvCullMenu(HMENU menu, const UINT* ids, int count, BOOL clean)
{
    for (const UINT id : listed(ids, count)) {
        while (DeleteMenu(menu, id, MF_BYCOMMAND)) {
        }
    }
    return clean && BvCleanMenu(menu, nullptr, -1);
}

void WINAPI BvGrayMenu(HMENU menu, const UINT* ids, int count)
{
    for (const UINT id : listed(ids, count))
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}

BOOL WINAPI BvCleanMenu(HMENU menu, HMENU parent, int position)
{
    // Walking backwards, a deletion does not move the items that are still to come.
    for (int item = GetMenuItemCount(menu) - 1; item >= 0; --item) {
        if (const HMENU popup = GetSubMenu(menu, item))
            BvCleanMenu(popup, menu, item);
    }
    for (int item = GetMenuItemCount(menu) - 1; item >= 0; --item) {
        if (is_separator(menu, item) &&
            (item == 0 || item == GetMenuItemCount(menu) - 1 || is_separator(menu, item - 1)))
            DeleteMenu(menu, item, MF_BYPOSITION);
    }
    if (GetMenuItemCount(menu) != 0)
        return FALSE;
    if (parent)
        DeleteMenu(parent, position, MF_BYPOSITION);
    return TRUE;
}

BOOL WINAPI BvFindSubMenu(HMENU menu, UINT command, HMENU* holder, int* position)
{
    for (int item = 0; item < GetMenuItemCount(menu); ++item) {
        const HMENU popup = GetSubMenu(menu, item);
        if (popup && BvFindSubMenu(popup, command, holder, nullptr)) {
            store_optional(position, item);
            return TRUE;
        }
        if (!popup && GetMenuItemID(menu, item) == command) {
            store_optional(holder, menu);
            return TRUE;
        }
    }
    return FALSE;
}

HMENU WINAPI BvGetSubmenuByID(HMENU menu, UINT command, int* position)
{
    HMENU holder = nullptr;
    store_optional(position, -1);
    BvFindSubMenu(menu, command, &holder, position);
    return holder;
}

int WINAPI BvMenuReplaceTokens(HMENU menu)
{
    change_texts<token_text_chars + 1>(menu, expand_text);
    return GetMenuItemCount(menu);
}
