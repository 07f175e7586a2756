// Notices: short texts that other processes push to a user, who sees them while waiting for input.
// A user has room for one. Posting never waits.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

struct user_session;

enum class NoticeType { message, route };

struct user_notice {
    NoticeType type = NoticeType::message;
    std::string sender_call;
    std::string sender_name;
    std::string text;
};

enum class NoticePolicy {
    show,  // while the user is awaited; the reader then gets an empty line
    hold,  // a notice stays pending, since it would spoil what is being read
    refuse // for sessions that speak a protocol
};

// Keeps the current user's notices pending for the length of a scope.
class NoticeHold {
public:
    NoticeHold();
    ~NoticeHold();
    NoticeHold(const NoticeHold&) = delete;
    NoticeHold& operator=(const NoticeHold&) = delete;

private:
    user_session* held_ = nullptr;
};

// Posts the answer to a route or echo request to the user in `slot`. False when there is no such user, a notice is
// pending or buffers are short.
bool user_notify(unsigned slot, std::string_view text);

// Posts a message to every user with the call `target`, or to everybody if that starts with "all". True when at least
// one of them took it.
bool user_message(std::string_view sender_call, std::string_view sender_name, std::string_view target,
                  std::string_view text);

// Prints and removes the pending notice of the current process's own user. False when there is none to show now.
bool user_notice_show(user_session& session);

} // namespace kelo
