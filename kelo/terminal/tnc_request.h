// One TNC command as its handler sees it, and the forms of argument that several commands share.
#pragma once

#include "ax25/call_list.h"
#include "terminal/channels.h"

#include <optional>

namespace kelo {

struct TncRequest {
    term_channel& channel;
    std::string_view text;               // what follows the command's name
    std::vector<std::string_view> words; // the same, split

    std::string_view first_word() const { return words.empty() ? std::string_view() : words.front(); }
};

// The decimal number, with or without a sign, that `word` begins with.
std::optional<int32_t> tnc_leading_number(std::string_view word);

// Shows or sets a number, and gives the command's answer. An empty word shows `current`. Returns the new value when
// the word is a number from `minimum` to `maximum`.
std::optional<int32_t> tnc_num(int32_t current, int32_t minimum, int32_t maximum, std::string_view word);

// Shows a value that cannot be set: any word is an error.
void tnc_show(int32_t value, std::string_view word);

// Takes a prefix "port:" off `word` and returns that port; without one, the port of the channel's connection.
int tnc_portarg(term_channel& channel, std::string_view& word);

// If the words begin with '+' or '-', they replace the list, which is saved in `file`.
void tnc_callist(calllist& list, std::span<const std::string_view> words, std::string_view file);

} // namespace kelo
