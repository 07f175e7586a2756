// Reads the fields of a convers line from left to right. A field that is missing is empty, or 0.
#pragma once

#include "runtime/text.h"

namespace kelo {

// Names of users, hosts and revisions are cut to this before they are stored, compared or passed on.
constexpr std::size_t cvs_max_name = 9;

class CvsScanner {
public:
    explicit CvsScanner(std::string_view line = {}) : cursor_(line) {}

    // The next word as it was typed, or in lower case.
    std::string_view typed_word() { return nexttok(cursor_); }
    std::string word() { return strlwr(typed_word()); }

    // The next word as a name: a user's is in lower case, a host's stays as typed.
    std::string name() { return strlwr(host()); }
    std::string host() { return std::string(typed_word().substr(0, cvs_max_name)); }

    // The number that the next word begins with.
    std::int32_t number() { return leading_number(typed_word()); }

    // The rest of the line without leading blanks. It stays unread.
    std::string_view text() const { return skipwhite(cursor_); }

    bool at_end() const { return text().empty(); }
    bool at_digit() const { return !at_end() && is_digit(text().front()); }

    // Passes over `mark` if the next word begins with it.
    bool take(char mark)
    {
        if (!text().starts_with(mark))
            return false;
        cursor_ = text().substr(1);
        return true;
    }

private:
    std::string_view cursor_;
};

} // namespace kelo
