// What NetROM needs from the FlexNet router, which shares its layer-2 links. All are called with no link locked.
#pragma once

#include "runtime/buffer.h"

#include <string_view>

namespace kelo {

struct RouterHooks {
    // Takes over a received FlexNet frame. Runs in HDLC.
    void (*fl_input)(buffer* frame) = [](buffer* frame) { buf_discard(frame); };

    // A link that Trash owns has been connected or reset, or has ended.
    void (*fl_linkup)(l2link& link) = [](l2link&) {};
    void (*fl_linkdown)(l2link& link) = [](l2link&) {};

    // Prints the partners' lines of the `links` command.
    void (*fl_linklist)(std::string_view arguments) = [](std::string_view) {};
};

inline RouterHooks router_hooks;

} // namespace kelo
