#include "convers/charset.h"

#include "runtime/text.h"

#include <algorithm>
#include <array>

namespace kelo {
namespace {

struct CharsetName {
    std::string_view name;
    Charset charset;
};

// The names of one set stand together.
constexpr CharsetName names[] = {
    {"iso-8859-1", Charset::iso},
    {"ansi", Charset::iso},
    {"8bit", Charset::iso},
    {"dumb", Charset::dumb},
    {"ascii", Charset::dumb},
    {"none", Charset::dumb},
    {"us", Charset::dumb},
    {"tex", Charset::tex},
    {"ibm7bit", Charset::german_7bit},
    {"7bit", Charset::german_7bit},
    {"commodore", Charset::german_7bit},
    {"c64", Charset::german_7bit},
    {"digicom", Charset::german_7bit},
    {"roman8", Charset::roman8},
    {"ibmpc", Charset::ibm_pc},
    {"pc", Charset::ibm_pc},
    {"at", Charset::ibm_pc},
    {"xt", Charset::ibm_pc},
    {"atari", Charset::atari},
    {"binary", Charset::binary},
    {"image", Charset::binary},
};

// The sets differ only in the characters from here to 0xFF.
constexpr std::uint8_t first_special = 0xA0;
constexpr std::size_t special_count = 96;
constexpr std::uint8_t sharp_s = 0xDF;
constexpr char atari_sharp_s = '\x9E';

// How a set writes one character: in one or two bytes, or not at all.
struct Spelling {
    char first = 0;
    char second = 0;

    bool begins(std::string_view text) const
    {
        return first && text.starts_with(first) && (!second || text.substr(1).starts_with(second));
    }
};

using Table = std::array<Spelling, special_count>;

struct BytePair {
    std::uint8_t internal;
    std::uint8_t external;
};

constexpr BytePair roman8_bytes[] = {
    {0xA0, 0xFF}, {0xA1, 0xB8}, {0xA2, 0xBF}, {0xA3, 0xBB}, {0xA4, 0xBA}, {0xA5, 0xBC}, {0xA7, 0xBD}, {0xA8, 0xAB},
    {0xAA, 0xF9}, {0xAB, 0xFB}, {0xAD, 0xF6}, {0xAF, 0xB0}, {0xB0, 0xB3}, {0xB1, 0xFE}, {0xB4, 0xA8}, {0xBA, 0xFA},
    {0xBB, 0xFD}, {0xBC, 0xF7}, {0xBD, 0xF8}, {0xBF, 0xB9}, {0xC0, 0xA1}, {0xC1, 0xE0}, {0xC2, 0xA2}, {0xC3, 0xE1},
    {0xC4, 0xD8}, {0xC5, 0xD0}, {0xC6, 0xD3}, {0xC7, 0xB4}, {0xC8, 0xA3}, {0xC9, 0xDC}, {0xCA, 0xA4}, {0xCB, 0xA5},
    {0xCC, 0xE6}, {0xCD, 0xE5}, {0xCE, 0xA6}, {0xCF, 0xA7}, {0xD0, 0xE3}, {0xD1, 0xB6}, {0xD2, 0xE8}, {0xD3, 0xE7},
    {0xD4, 0xDF}, {0xD5, 0xE9}, {0xD6, 0xDA}, {0xD8, 0xD2}, {0xD9, 0xAD}, {0xDA, 0xED}, {0xDB, 0xAE}, {0xDC, 0xDB},
    {0xDE, 0xF0}, {0xDF, 0xDE}, {0xE0, 0xC8}, {0xE1, 0xC4}, {0xE2, 0xC0}, {0xE3, 0xE2}, {0xE4, 0xCC}, {0xE5, 0xD4},
    {0xE6, 0xD7}, {0xE7, 0xB5}, {0xE8, 0xC9}, {0xE9, 0xC5}, {0xEA, 0xC1}, {0xEB, 0xCD}, {0xEC, 0xD9}, {0xED, 0xD5},
    {0xEE, 0xD1}, {0xEF, 0xDD}, {0xF0, 0xE4}, {0xF1, 0xB7}, {0xF2, 0xCA}, {0xF3, 0xC6}, {0xF4, 0xC2}, {0xF5, 0xEA},
    {0xF6, 0xCE}, {0xF8, 0xD6}, {0xF9, 0xCB}, {0xFA, 0xC7}, {0xFB, 0xC3}, {0xFC, 0xCF}, {0xFE, 0xF1}, {0xFF, 0xEF},
};

constexpr BytePair ibm_pc_bytes[] = {
    {0xA0, 0xFF}, {0xA1, 0xAD}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D}, {0xAA, 0xA6}, {0xAB, 0xAE}, {0xAC, 0xAA},
    {0xAD, 0xC4}, {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD}, {0xB5, 0xE6}, {0xB7, 0xF9}, {0xBA, 0xA7}, {0xBB, 0xAF},
    {0xBC, 0xAC}, {0xBD, 0xAB}, {0xBF, 0xA8}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC6, 0x92}, {0xC7, 0x80}, {0xC9, 0x90},
    {0xD1, 0xA5}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83}, {0xE4, 0x84},
    {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87}, {0xE8, 0x8A}, {0xE9, 0x82}, {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D},
    {0xED, 0xA1}, {0xEE, 0x8C}, {0xEF, 0x8B}, {0xF0, 0xE5}, {0xF1, 0xA4}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93},
    {0xF6, 0x94}, {0xF7, 0xF6}, {0xF8, 0xED}, {0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81}, {0xFF, 0x98},
};

constexpr Table iso_table()
{
    Table table;
    for (std::size_t i = 0; i < special_count; ++i)
        table[i].first = static_cast<char>(first_special + i);
    return table;
}

// A set that knows only the capital umlauts, the sharp s and the small umlauts, given in this order.
constexpr Table german_table(const std::array<const char*, 7>& spellings)
{
    constexpr std::uint8_t letters[] = {0xC4, 0xD6, 0xDC, sharp_s, 0xE4, 0xF6, 0xFC};
    Table table;
    for (std::size_t i = 0; i < spellings.size(); ++i)
        table[letters[i] - first_special] = {spellings[i][0], spellings[i][1]};
    return table;
}

constexpr Table byte_table(std::span<const BytePair> pairs)
{
    Table table;
    for (const BytePair& pair : pairs)
        table[pair.internal - first_special].first = static_cast<char>(pair.external);
    return table;
}

constexpr Table atari_table()
{
    Table table = byte_table(ibm_pc_bytes);
    table[sharp_s - first_special].first = atari_sharp_s;
    return table;
}

// By the value of `Charset`.
constexpr std::array tables = {
    iso_table(),
    german_table({"Ae", "Oe", "Ue", "ss", "ae", "oe", "ue"}),
    german_table({"\"A", "\"O", "\"U", "\"s", "\"a", "\"o", "\"u"}),
    german_table({"[", "\\", "]", "~", "{", "|", "}"}),
    byte_table(roman8_bytes),
    byte_table(ibm_pc_bytes),
    atari_table(),
};

const Table& table_of(Charset charset)
{
    return tables[static_cast<std::size_t>(charset)];
}

// The place in the tables of the special character that `text` begins with.
std::optional<std::size_t> special_at(Charset charset, std::string_view text)
{
    if (charset == Charset::iso) {
        const auto byte = static_cast<std::uint8_t>(text.front());
        return byte < first_special ? std::nullopt : std::optional<std::size_t>(byte - first_special);
    }
    const Table& table = table_of(charset);
    const auto found = std::ranges::find_if(table, [&](const Spelling& spelling) { return spelling.begins(text); });
    return found == table.end() ? std::nullopt : std::optional<std::size_t>(found - table.begin());
}

bool is_capital(char c)
{
    return c != to_lower(c);
}

// Whether the two letters that replace an umlaut stand in a word of capitals.
bool is_among_capitals(std::string_view before, char first, std::string_view after)
{
    const char next = after.empty() ? ' ' : after.front();
    if (is_letter(next) || is_digit(next))
        return is_capital(next);
    return before.empty() || (is_capital(first) && is_capital(before.back()));
}

} // namespace

std::optional<Charset> charset_code(std::string_view name)
{
    for (const CharsetName& entry : names)
        if (entry.name.starts_with(name))
            return entry.charset;
    return std::nullopt;
}

std::string_view charset_name(Charset charset)
{
    const auto* found = std::ranges::find(names, charset, &CharsetName::charset);
    return found == std::end(names) ? "" : found->name;
}

std::string charset_list()
{
    std::string list;
    for (const CharsetName& entry : names) {
        if (!list.empty())
            list += entry.name == charset_name(entry.charset) ? "\r" : ", ";
        list += entry.name;
    }
    return list + '\r';
}

std::string charset_conv(Charset from, Charset to, std::string_view text)
{
    // Nobody can tell which "ue" of a dumb terminal is an umlaut.
    if (from == to || from == Charset::dumb || from == Charset::binary || to == Charset::binary)
        return std::string(text);

    std::string result;
    while (!text.empty()) {
        if (from == Charset::tex && text.starts_with("\\\"")) {
            text.remove_prefix(2);
            continue;
        }
        const std::optional<std::size_t> special = special_at(from, text);
        if (!special || !table_of(to)[*special].first) {
            result += text.front();
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(table_of(from)[*special].second ? 2 : 1);
        const auto [first, second] = table_of(to)[*special];
        const bool capital = to == Charset::dumb && is_among_capitals(result, first, text);
        result += first;
        if (second)
            result += capital ? to_upper(second) : second;
    }
    return result;
}

} // namespace kelo
