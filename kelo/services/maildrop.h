// A user's mail as a POP3 client sees it: the messages that were there at the login, numbered from 1.
#pragma once

#include "mailbox/store.h"

namespace kelo {

class Maildrop {
public:
    struct Summary {
        unsigned messages = 0; // also those whose files are gone
        uint32_t octets = 0;
    };

    // Nothing when the user has an index that cannot be read.
    static std::optional<Maildrop> open(std::string_view user);

    int32_t size() const { return static_cast<int32_t>(entries_.size()); }

    // Of the messages that are not marked as deleted.
    Summary summary() const;

    // Nothing for a number that is out of range or marked as deleted, and for a message that is gone.
    std::optional<StoredMessage> message(int32_t number) const;

    // The name of a message's file. The number must be in range.
    std::string identifier(int32_t number) const;

    // False for a number that is out of range.
    bool mark_deleted(int32_t number);
    void clear_marks();

    // Removes the marked messages from the mailbox as it is now. False, and nothing is removed, when that fails.
    bool update() const;

private:
    struct Entry {
        uint32_t message_number;
        bool deleted = false;
    };

    bool in_range(int32_t number) const { return number >= 1 && number <= size(); }

    std::string index_name_;
    std::vector<Entry> entries_;
};

} // namespace kelo
