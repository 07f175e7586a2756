// The way out for the UI frames that the node builds itself: broadcasts, beacons, searches and datagrams.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"

namespace kelo {

// Starts the process `broadcast`.
void ui_queue_start();

// Makes `frame` a complete UI command for `port`. Information beyond 256 bytes is cut.
void build_ui_frame(buffer& frame, int port, const ax25_path& path, uint8_t pid, ByteView information,
                    bool poll = false);

// Takes over a complete frame: the first `length` bytes of its data. It goes out on its own port, unless it is `routed`
// and FlexNet or the heard list knows its next hop. Never switches processes.
void nr_uisend(buffer* frame, bool routed);

} // namespace kelo
