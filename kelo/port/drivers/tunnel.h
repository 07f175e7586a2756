// The drivers that carry frames over the host's IP to one peer each. Their options are
//
//     [c] [p] [l<local port>] [d<remote port>] [-] <host>
//
// where c switches the frame check sequence off and p the control messages of a remote modem on.
#pragma once

#include "port/driver.h"

namespace kelo {

constexpr int tunnel_device_count = 20;

// Raw IP datagrams of protocol 93.
extern const drv_ops axip_ops;

// UDP datagrams, from and to port 93 unless the options say otherwise.
extern const drv_ops axudp_ops;

// Forgets the processes that served the peers, once every peer is detached and no process of the node runs, so that
// the next attachment starts them anew.
void tunnel_reset();

} // namespace kelo
