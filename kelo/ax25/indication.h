// Indications: buffers on a connection's receive queue that tell its owner what has happened to it.
#pragma once

#include "ax25/link.h"
#include "os/clock.h"

#include <string>

namespace kelo {

struct IndicationRecord {
    Indication code = Indication::none;
    ax25_path path{};      // `dest` is the remote station, `source` the local call; the digipeaters lead outwards
    ax25_addr first_hop{}; // the station that our frames go to first
    uint8_t port = 0;
    UnixTime time = 0;
};

// Makes `buf` an indication.
void indication_write(buffer& buf, const IndicationRecord& record);

// What an indication says.
IndicationRecord indication_read(const buffer& buf);

// The indication that `buf` is; `none` for information.
Indication indication_of(const buffer& buf);

// The link message, as in "(1) CONNECTED to 2:DL1ABC via DB0XYZ". Empty for a code that has none.
std::string indication_text(const IndicationRecord& record, int channel, bool with_port);

// Queues an indication about a locked link, wakes its owner and starts its statistics afresh. With the pool empty the
// link owes it until l2_pay_indications.
void l2_indication(l2link& link, Indication code);

// Queues the indications that found no buffer.
void l2_pay_indications();

} // namespace kelo
