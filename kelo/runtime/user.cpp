#include "runtime/user.h"

#include "runtime/console.h"
#include "runtime/process.h"
#include "runtime/text.h"

#include <utility>

namespace kelo {
namespace {

constexpr char backspace = 0x08;
constexpr char xon = 0x11;
constexpr char dc2 = 0x12;
constexpr char control_u = 0x15;
constexpr char control_x = 0x18;
constexpr char del = 0x7F;

constexpr std::size_t max_raw_line_length = 251;

void edit_line(std::string& line, char typed)
{
    switch (typed) {
    case '\0':
    case xon:
    case dc2:
        break;
    case backspace:
    case del:
        if (!line.empty())
            line.pop_back();
        break;
    case control_u:
    case control_x:
        line.clear();
        break;
    default:
        line += typed;
    }
}

} // namespace

User* current_user()
{
    return proc_current()->user;
}

bool user_is_sysop()
{
    const User* user = current_user();
    return !user || user->sysop;
}

bool is_plain_call(std::string_view calltext)
{
    return !calltext.empty() && calltext.size() <= ax25_call_length &&
           std::ranges::all_of(calltext, [](char c) { return is_letter(c) || is_digit(c); });
}

bool has_plain_call(const User& user)
{
    return is_plain_call(user.calltext);
}

const char* user_activity(const char* activity)
{
    User* user = current_user();
    if (!user)
        return "?";
    return activity ? std::exchange(user->activity, activity) : user->activity;
}

DeferredOutput::DeferredOutput()
{
    if (User* user = current_user())
        outer_ = std::exchange(user->deferred, &text_);
}

DeferredOutput::~DeferredOutput()
{
    if (User* user = current_user())
        user->deferred = outer_;
    std::ranges::for_each(text_, user_putraw);
}

// The text is complete before any of it is sent: while the user is awaited, what the arguments refer to may go away.
int user_vprintf(std::string_view format, FormatArguments arguments)
{
    const std::string text = vformatted(format, arguments);
    user_print(text);
    return static_cast<int>(text.size());
}

void user_print(std::string_view text)
{
    if (current_user()) {
        std::ranges::for_each(text, user_putc);
        return;
    }
    for (std::size_t start = 0; start < text.size(); start += max_message_length)
        mprintf("%s", text.substr(start, max_message_length));
}

bool user_putc(char c)
{
    return user_putraw(c == '\n' ? '\r' : c);
}

bool user_putraw(char c)
{
    User* user = current_user();
    if (!user)
        return false;
    if (user->deferred)
        user->deferred->push_back(c);
    else
        user->io->put(*user, c);
    return true;
}

void user_flush()
{
    if (User* user = current_user())
        user->io->flush(*user);
}

int user_getc()
{
    User* user = current_user();
    return user ? user->io->get(*user) : end_of_input;
}

bool user_inputready()
{
    User* user = current_user();
    user_flush();
    return !user || user->io->input_ready(*user);
}

std::optional<std::string> user_getline(std::size_t max_length)
{
    std::string line;
    while (line.size() < max_length) {
        const int c = user_getc();
        if (c == end_of_input)
            return std::nullopt;
        if (c == '\r')
            break;
        edit_line(line, static_cast<char>(c));
    }
    return line;
}

std::optional<std::string> user_readline()
{
    std::string line;
    while (line.size() < max_raw_line_length && !line.ends_with('\r') && !line.ends_with('\n')) {
        const int c = user_getc();
        if (c == end_of_input)
            return std::nullopt;
        line += static_cast<char>(c);
    }
    return line;
}

} // namespace kelo
