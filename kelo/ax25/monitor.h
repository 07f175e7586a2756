// The traffic of the monitor feed as text.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"

#include <string>

namespace kelo {

struct HeaderStyle {
    bool port = false;
    bool length = false; // of the information
    bool time = false;
};

// " A* B": each digipeater behind a blank, with a star when it has repeated the frame.
std::string digipeaters_text(const ax25_path& path);

// "fm A to B via C* ctl I01^ pid F0", without a line end, for a classified frame.
std::string mon_header_text(const buffer& frame, HeaderStyle style);

// Whether a buffer from the feed is a frame of one of the classes in `mask`.
bool mon_class_selected(const buffer& buf, unsigned mask);

// `monitor`: runs until the user types something.
void mon_cmd(std::string_view arguments);

} // namespace kelo
