#include "payload/plan.h"

#include "payload/inflate_stream.h"
#include "payload/names.h"

#include <algorithm>

namespace vemsetup {
namespace {

constexpr std::uint64_t cluster_size = 32768;
constexpr std::string_view start_menu_prefix = "^PROG\\";
constexpr std::string_view desktop_prefix = "^DESK\\";

std::vector<int> entries_in_groups(const Payload& payload, std::uint32_t first, std::uint32_t last)
{
    const auto group_of = [&](int index) { return payload.entries[index].group; };
    std::vector<int> entries;
    for (int index = 0; index < std::ssize(payload.entries); ++index) {
        if (group_of(index) >= first && group_of(index) <= last)
            entries.push_back(index);
    }
    std::ranges::sort(entries, {}, [&](int index) { return std::pair(group_of(index), index); });
    return entries;
}

// The first half of the progress.
bool container_matches_crc(const Payload& payload, const ProgressReport& report)
{
    const std::size_t total = payload.checked.size();
    std::uint32_t crc = 0;
    for (std::size_t done = 0; done < total;) {
        const Bytes piece = payload.checked.subspan(done, std::min(total - done, payload_piece_size));
        crc = crc32_of(piece, crc);
        done += piece.size();
        report(done / 2, total);
    }
    return crc == payload.crc;
}

// The second half of the progress.
bool entries_match_crc(const Payload& payload, const ProgressReport& report)
{
    const std::uint64_t count = payload.entries.size();
    for (int index = 0; index < std::ssize(payload.entries); ++index) {
        if (!PayloadTestEntry(payload, index))
            return false;
        report(count + index + 1, 2 * count);
    }
    return true;
}

bool paths_stay_inside(const Payload& payload, std::uint32_t directive_group)
{
    const auto name_is_safe = [&](int index) { return stays_inside(payload.entries[index].name); };
    const auto link_is_safe = [&](int index) {
        const auto link = read_shortcut(payload, index);
        return !link || (stays_inside(link->name) && stays_inside(link->target));
    };
    return stays_inside(payload_text(payload, 0, "?MainEXE").value_or("")) &&
           std::ranges::all_of(entries_to_copy(payload, directive_group).value_or(std::vector<int>{}), name_is_safe) &&
           std::ranges::all_of(entries_named_by(payload, directive_group, "?MakeFolders"), name_is_safe) &&
           std::ranges::all_of(entries_named_by(payload, directive_group, "?MakeLinks"), link_is_safe);
}

} // namespace

std::optional<std::vector<int>> entries_to_copy(const Payload& payload, std::uint32_t directive_group)
{
    const auto first = payload_number(payload, directive_group, "?CopyFirst");
    const auto last = payload_number(payload, directive_group, "?CopyLast");
    if (!first || !last)
        return std::nullopt;
    return entries_in_groups(payload, *first, *last);
}

std::vector<int> entries_named_by(const Payload& payload, std::uint32_t directive_group, std::string_view directive)
{
    const auto group = payload_number(payload, directive_group, directive);
    return group ? entries_in_groups(payload, *group, *group) : std::vector<int>{};
}

std::optional<Shortcut> read_shortcut(const Payload& payload, int index)
{
    const auto command = read_entry_text(payload, index);
    if (!command)
        return std::nullopt;
    const std::string_view name = payload.entries[index].name;
    const bool on_desktop = has_prefix(name, desktop_prefix);
    if (!on_desktop && !has_prefix(name, start_menu_prefix))
        return std::nullopt;

    const auto blank = command->find(' ');
    return Shortcut{
        .place = on_desktop ? LinkPlace::desktop : LinkPlace::start_menu_group,
        .name = std::string(name.substr((on_desktop ? desktop_prefix : start_menu_prefix).size())),
        .target = command->substr(0, blank),
        .arguments = blank == std::string::npos ? "" : command->substr(blank + 1),
    };
}

std::uint64_t space_for(std::uint64_t size)
{
    return (size + cluster_size - 1) / cluster_size * cluster_size;
}

std::optional<std::uint64_t> RequiredSpace(const Payload& payload, std::uint32_t directive_group)
{
    const auto entries = entries_to_copy(payload, directive_group);
    if (!entries)
        return std::nullopt;
    std::uint64_t total = 0;
    for (const int index : *entries)
        total += space_for(payload.entries[index].size);
    return total;
}

bool validate_payload(const Payload& payload, std::uint32_t directive_group, const ProgressReport& report)
{
    return container_matches_crc(payload, report) && entries_match_crc(payload, report) &&
           paths_stay_inside(payload, directive_group);
}

} // namespace vemsetup
