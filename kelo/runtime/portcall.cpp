#include "runtime/portcall.h"

#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {

int parse_portcall(ax25_addr& call, std::string_view& cursor)
{
    std::string_view text = skipwhite(cursor);
    if (text.empty() || !is_digit(text.front())) {
        user_printf("Port missing.\n");
        return -1;
    }
    const int port = leading_number(text);
    while (!text.empty() && is_digit(text.front()))
        text.remove_prefix(1);
    text = skipwhite(text);
    cursor = text.starts_with(':') ? skipwhite(text.substr(1)) : text;
    if (cursor.empty() || cursor.front() == '-') {
        user_printf("Call missing.\n");
        return -1;
    }
    call = ax25_aton(cursor);
    cursor = skipwhite(skipword(cursor));
    return port;
}

} // namespace kelo
