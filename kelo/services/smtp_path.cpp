#include "services/smtp_path.h"

#include <optional>

namespace kelo {
namespace {

constexpr size_t max_part_length = 60;
constexpr int max_route_domains = 3;

bool take(std::string_view& text, char wanted)
{
    const bool found = text.starts_with(wanted);
    text.remove_prefix(found ? 1 : 0);
    return found;
}

// Takes a domain. Nothing when it is too long.
std::optional<std::string_view> smtp_parse_part(std::string_view& text)
{
    const std::string_view domain = text.substr(0, text.find_first_of("@>,:"));
    text.remove_prefix(domain.size());
    return domain.size() <= max_part_length ? std::optional(domain) : std::nullopt;
}

PathError skip_route(std::string_view& text)
{
    for (int domains = 0; domains < max_route_domains; ++domains) {
        if (!take(text, '@') || !smtp_parse_part(text))
            return PathError::bad_route;
        if (!take(text, ','))
            return take(text, ':') ? PathError::none : PathError::route_not_ended;
    }
    return PathError::route_too_long;
}

} // namespace

PathError smtp_parse_path(SmtpPath& path, std::string_view text)
{
    if (!take(text, '<'))
        return PathError::not_opened;
    if (const PathError error = text.starts_with('@') ? skip_route(text) : PathError::none; error != PathError::none)
        return error;

    const size_t at_sign = text.find('@');
    if (at_sign > max_part_length)
        return PathError::bad_local_part;
    path.local_part = text.substr(0, at_sign);
    text.remove_prefix(at_sign + 1);

    const auto domain = smtp_parse_part(text);
    if (!domain)
        return PathError::bad_domain;
    path.domain = *domain;
    return take(text, '>') ? PathError::none : PathError::not_closed;
}

} // namespace kelo
