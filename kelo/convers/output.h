// Text for convers users and lines for hosts. Output is only queued: nothing here waits, and nothing closes a
// connection, so callers may walk the tables meanwhile.
#pragma once

#include "convers/connection.h"
#include "convers/layout.h"
#include "runtime/format.h"

namespace kelo {

// With fewer free buffers than this, convers gives connections up so that the rest of the node keeps working.
constexpr unsigned cvs_min_free_buffers = 121;

// A reader ends a line at this length, whether or not it is complete.
constexpr std::size_t cvs_max_line = 2000;

// What every line between hosts begins with.
constexpr std::string_view host_prefix = "/\xFF\x80";

// Queues `text` as it is, in buffers that are ready to be sent as frames. When buffers are short it drops the whole
// queue and marks the connection as overflowed.
void cvs_out(cvs_conn& conn, std::string_view text);

// `cvs_out`, in the character set of a user.
void cvs_append(cvs_conn& conn, std::string_view text);

// `cvs_append` with a format.
template <class... Args>
void cvs_printf(cvs_conn& conn, Format<Args...> format, const Args&... arguments)
{
    cvs_append(conn, vformatted(format.text, {FormatArgument(arguments)...}));
}

// A line that begins with the time of day.
template <class... Args>
void cvs_stamped(cvs_conn& user, Format<Args...> format, const Args&... arguments)
{
    cvs_append(user, cvs_stamp() + vformatted(format.text, {FormatArgument(arguments)...}));
}

// The user's prompt character, if he has one.
void cvs_prompt(cvs_conn& user);

// The end of a listing: the prompt character, or else a line of stars.
void cvs_end_prompt(cvs_conn& user);

// A text that the user has not asked for, between his lead characters and his prompt.
void cvs_deliver(cvs_conn& user, std::string_view text);

// `line` and a CR, cut so that no neighbour can take its tail for a line of its own.
std::string host_line_of(std::string_view line);

// A whole line for a host, from its keyword and fields.
template <class... Args>
std::string host_line(Format<Args...> format, const Args&... arguments)
{
    return host_line_of(std::string(host_prefix) + vformatted(format.text, {FormatArgument(arguments)...}));
}

// Sends a `host_line` to every neighbour but `origin`.
void cvs_tohosts(const cvs_conn* origin, std::string_view line);

} // namespace kelo
