// IP over the node's own link layers: NetROM, SLIP, AX.25 links and AX.25 UI frames.
#pragma once

#include "ip/interface.h"

namespace kelo {

// The operations of an interface; null for one without a link layer.
const iface_ops* netif_type_ops(Interface number);

// "QST", the destination of ARP requests and multicasts.
ax25_addr broadcast_call();

} // namespace kelo
