// What FlexNet partners send each other: short texts, one to an information frame, whose first character is their type.
#pragma once

#include "ax25/link.h"

#include <string_view>

namespace kelo {

enum class FlexRecord : char {
    init = '0',
    probe_answer = '1',
    probe = '2',
    update = '3',
    limit = '4',
    route_query = '6',
    route_answer = '7',
};

// Queues `text` on the connection. False, with nothing sent, without a connection, a free buffer or room on the link,
// or for a text that does not fit a frame.
bool fl_sendtext(l2link* connection, std::string_view text);

// The same in a buffer that the caller has made sure of.
bool fl_sendtext(l2link* connection, std::string_view text, OwnedBuffer frame);

} // namespace kelo
