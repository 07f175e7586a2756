// The sender's and the recipients' addresses in SMTP.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

struct SmtpPath {
    std::string local_part;
    std::string domain;
};

// The client is told these numbers.
enum class PathError {
    none = 0,
    route_not_ended = 2,
    bad_route = 3,
    bad_domain = 4,
    bad_local_part = 5,
    route_too_long = 6,
    not_opened = 7,
    not_closed = 8,
};

// Parses "<local@domain>" or "<@relay,@relay:local@domain>". The source route, and what follows the ">", are ignored.
PathError smtp_parse_path(SmtpPath& path, std::string_view text);

} // namespace kelo
