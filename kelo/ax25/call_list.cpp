#include "ax25/call_list.h"

#include "os/file.h"
#include "runtime/bytes.h"
#include "runtime/format.h"
#include "runtime/state_file.h"
#include "runtime/text.h"

#include <algorithm>

namespace kelo {
namespace {

// Ample for a full list written by hand, with SSIDs and line ends.
constexpr size_t max_file_size = 2048;

constexpr size_t room_for_a_call = 10;

} // namespace

bool is_plusminus(std::string_view word)
{
    return word.starts_with('+') || word.starts_with('-');
}

calllist calllist_make(std::span<const std::string_view> words)
{
    calllist list;
    if (words.size() < 2 || !is_plusminus(words.front()))
        return list;
    list.mode = words.front().front();
    for (const std::string_view word : words.subspan(1, std::min(words.size() - 1, calllist_capacity)))
        list.calls.push_back(ax25_aton(word));
    std::ranges::sort(list.calls, {}, &ax25_addr::call);
    return list;
}

void calllist_load(calllist& list, std::string_view file)
{
    if (const auto content = file_read(file, max_file_size))
        list = calllist_make(argwords(trim(text_of(*content)), 1 + calllist_capacity));
}

bool calllist_save(const calllist& list, std::string_view file)
{
    if (!list.calls.empty())
        return state_save(file, calllist_text(list));
    return state_remove(file);
}

std::string calllist_text(const calllist& list, size_t size)
{
    if (list.calls.empty())
        return {};
    std::string text(1, list.mode);
    for (const ax25_addr& call : list.calls) {
        if (text.size() + room_for_a_call < size)
            text += formatted(" %la", call);
    }
    return text;
}

bool calllist_allows(const calllist& list, const ax25_addr& station)
{
    const bool listed = std::ranges::binary_search(list.calls, station.call, {}, &ax25_addr::call);
    return list.calls.empty() || listed == (list.mode == '+');
}

void calllists_reset()
{
    connect_list = {};
    digipeat_list = {};
    monitor_list = {};
}

} // namespace kelo
