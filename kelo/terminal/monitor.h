// The terminal's view of the monitor feed and of channel 0.
#pragma once

namespace kelo {

// Starts or ends the terminal's subscription to the monitor feed; it may be in that state already.
void tmon_listen(bool on);

// Whether tmon_poll has something to look at.
bool tmon_due();

// Shows the next thing: what is left of the last frame, or what channel 0 has received, or a frame from the feed.
// A host program gets exactly one answer.
void tmon_poll();

// Forgets the part of a frame that was still to be shown.
void monitor_reset();

} // namespace kelo
