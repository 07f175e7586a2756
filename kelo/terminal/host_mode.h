// The host mode, in which a program addresses the channels with binary frames: channel, code, length - 1, data.
#pragma once

namespace kelo {

// Waits for the host program's next frame and answers it. Returns early, with nothing read, when the terminal is
// switched off. Too many bad headers in a row end the host mode.
void host_step();

// Forgets the bad headers counted so far.
void host_mode_reset();

} // namespace kelo
