// The user whom the running process serves: who it is, what it may do, and text to and from it.
// A process without a user (the terminal, a daemon) has the sysop's rights and prints to the monitor feed.
#pragma once

#include "runtime/callsign.h"
#include "runtime/format.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelo {

struct User;

// How bytes reach a user and come back. The session layer supplies it.
struct UserIo {
    void (*put)(User& user, char c);
    void (*flush)(User& user);
    int (*get)(User& user);
    bool (*input_ready)(User& user);
};

// The part of a session that every layer may see.
struct User {
    const UserIo* io = nullptr;
    ax25_addr call{};
    std::string calltext; // the call without its SSID, as the peer sent it: see `has_plain_call`
    const char* activity = "con";
    bool sysop = false;
    bool sysop_on_loan = false; // `sysop` is set only because a script lends the rights for one line
    bool quit = false;          // asks the command loop to end the session

    std::string* deferred = nullptr; // takes the output while a `DeferredOutput` lasts

    // The files that could not be saved for the user since he was last told, each with the reason: see `state_saved`.
    std::vector<std::pair<std::string, std::string>> unsaved;
};

// Null in a process that serves no user.
User* current_user();

bool user_is_sysop();

// True when the call is one to six letters and digits. Only such a call may become part of a path or a shell line.
bool is_plain_call(std::string_view calltext);
bool has_plain_call(const User& user);

// Sets what the user lists show for the current user and returns the former text ("?" without a user). Null only asks.
// The text must outlive its use.
const char* user_activity(const char* activity);

// Shows an activity for the length of a scope.
class ScopedActivity {
public:
    explicit ScopedActivity(const char* activity) : former_(user_activity(activity)) {}
    ~ScopedActivity() { user_activity(former_); }
    ScopedActivity(const ScopedActivity&) = delete;
    ScopedActivity& operator=(const ScopedActivity&) = delete;

private:
    const char* former_;
};

// Collects what is printed to the current user and sends it at the end of the scope, so that a lock taken inside the
// scope is never held while the user is waited for.
class DeferredOutput {
public:
    DeferredOutput();
    ~DeferredOutput();
    DeferredOutput(const DeferredOutput&) = delete;
    DeferredOutput& operator=(const DeferredOutput&) = delete;

private:
    std::string text_;
    std::string* outer_ = nullptr;
};

int user_vprintf(std::string_view format, FormatArguments arguments);

// Formats to the current user, line feeds turned into CR. Waits while the connection takes nothing, so hold no lock.
// Returns the number of characters.
template <class... Args>
int user_printf(Format<Args...> format, const Args&... arguments)
{
    return user_vprintf(format.text, {FormatArgument(arguments)...});
}

// A text of any length, printed as by `user_printf`.
void user_print(std::string_view text);

// One character, a line feed turned into CR. False, and nothing printed, without a user.
bool user_putc(char c);

// One byte as it is. False without a user.
bool user_putraw(char c);

// Sends what has been printed so far.
void user_flush();

inline constexpr int end_of_input = -1;

// The next byte from the user, after flushing the output. `end_of_input` when the connection has ended or timed out,
// and without a user.
int user_getc();

// Flushes the output. True when input is waiting, and always without a user.
bool user_inputready();

// One line without its CR, edited by BS, DEL, ^U and ^X. It also ends on reaching `max_length` characters. Nothing at
// the end of the input.
std::optional<std::string> user_getline(std::size_t max_length);

// One unedited line with its CR or LF, or the first 251 bytes of a longer one. Nothing at the end of the input.
std::optional<std::string> user_readline();

} // namespace kelo
