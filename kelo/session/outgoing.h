// Outgoing connections, and the rule that chooses between AX.25 and NetROM for them.
#pragma once

#include "session/connection.h"

namespace kelo {

// Removes a prefix such as "3:" from `word` and returns that port. A number that is no port is no prefix.
std::optional<int> take_port_prefix(std::string_view& word);

// Starts a connection on `handle`, which must be free, or with null on a handle of the pool. Returns the bound handle;
// null when the source may not connect, no handle is left or the layer refuses.
//
// `words` are a call, "port:call" or a node alias, then an optional "v" and digipeaters. A port selects AX.25;
// otherwise `methods` names the layer, or with null the better route decides. `via` is `l7_digis` of the source's own
// connection.
l7_handle* l7_connect(l7_handle* handle, const l7_methods* methods, pcb* owner, const ax25_addr& source,
                      const ax25_addr& own_call, std::span<const std::string_view> words,
                      std::span<const ax25_addr> via = {});

// `l7_connect` on a handle of the pool.
l7_handle* l7_open(const l7_methods* methods, pcb* owner, const ax25_addr& source, const ax25_addr& own_call,
                   std::span<const std::string_view> words, std::span<const ax25_addr> via = {});

} // namespace kelo
