// The names of entries and files: taking them apart, comparing them, and deciding which an archive may be trusted with.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrapzo {

constexpr std::size_t longest_path = 259;

// The parts of a path; the folder and the root keep their closing separator.
std::string folder_of(const std::string& path);
std::string file_name_of(const std::string& path);
std::string root_of(const std::string& path);

// The folder with a closing backslash.
std::string as_folder(const std::string& folder);

// The whole characters of the text that fit into `bytes`.
std::string shortened(const std::string& text, std::size_t bytes);

// One unit for each character, equal for names that differ only in case.
using NameKey = std::u16string;
NameKey key_of(const std::string& name);

// The path in `folder` for a name that comes from an archive. Nothing when the name could lead anywhere else: when it
// begins with a separator, holds a colon, has a component of only dots and blanks or names a device; and when the path
// is too long. With `flat`, only the name's last component is used.
std::optional<std::string> path_inside(const std::string& folder, std::string name, bool flat = false);

// Volume `number` of the archive whose first file is `first_file`, under the same rule.
std::optional<std::string> volume_path(const std::string& first_file, const std::string& volume_name,
                                       std::uint32_t number);

// "*.*", "*suffix", "prefix*" or an exact name.
class NamePattern {
public:
    // Nothing for a text of less than two characters.
    static std::optional<NamePattern> parse(const std::string& text);

    bool is_exact() const { return kind_ == Kind::exact; }

    // Whether the whole name or its file-name part matches.
    bool matches(const std::string& name) const;

private:
    enum class Kind { everything, suffix, prefix, exact };

    NamePattern(Kind kind, NameKey text) : kind_(kind), text_(std::move(text)) {}
    bool matches_key(const NameKey& name) const;

    Kind kind_;
    NameKey text_;
};

// What a pattern picks from a list of named items.
template <typename Item>
struct PatternMatch {
    std::vector<const Item*> items; // in the order of the list
    bool is_exact = false;          // the pattern is a plain name, and so picks no more than the first item it fits
};

// The items whose name, which `name` projects out of each, matches `pattern` as NamePattern::matches says. Nothing for
// a pattern of less than two characters.
template <typename Item, typename Name>
std::optional<PatternMatch<Item>> match_pattern(const std::string& pattern, const std::vector<Item>& items, Name name)
{
    const std::optional<NamePattern> parsed = NamePattern::parse(pattern);
    if (!parsed)
        return std::nullopt;
    PatternMatch<Item> match{.is_exact = parsed->is_exact()};
    for (const Item& item : items) {
        if (!parsed->matches(std::invoke(name, item)))
            continue;
        match.items.push_back(&item);
        if (match.is_exact)
            break;
    }
    return match;
}

} // namespace wrapzo
