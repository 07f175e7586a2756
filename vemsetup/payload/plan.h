// What a payload's directives ask the installer to do, and whether the payload can be trusted with it.
#pragma once

#include "payload/payload.h"

#include <functional>

namespace vemsetup {

// The directive that stands among the files of a group and says how to treat existing ones.
constexpr std::string_view mode_directive = "?Mode";

enum class LinkPlace { start_menu_group, desktop };

struct Shortcut {
    LinkPlace place;
    std::string name;   // relative to the place, without ".lnk"
    std::string target; // relative to the install folder
    std::string arguments;
};

// The entries of the groups ?CopyFirst to ?CopyLast, group by group. Nothing when either directive is missing.
std::optional<std::vector<int>> entries_to_copy(const Payload& payload, std::uint32_t directive_group);

// The entries of the group that a directive such as ?MakeLinks names; none when the directive is missing.
std::vector<int> entries_named_by(const Payload& payload, std::uint32_t directive_group, std::string_view directive);

// The shortcut that an entry describes. Nothing when it is unreadable or its name has no known prefix.
std::optional<Shortcut> read_shortcut(const Payload& payload, int index);

// The disk space that a file of `size` bytes is taken to need.
std::uint64_t space_for(std::uint64_t size);

// The disk space that all entries to copy need. Nothing when a directive is missing.
std::optional<std::uint64_t> RequiredSpace(const Payload& payload, std::uint32_t directive_group);

using ProgressReport = std::function<void(std::uint64_t position, std::uint64_t total)>;

// Whether the container and every entry match their checksums, and no name leads out of the folder it is meant for.
bool validate_payload(const Payload& payload, std::uint32_t directive_group, const ProgressReport& report);

} // namespace vemsetup
