// Keeping a link alive and ending it: acknowledgements, the expiry of its timers, polls, frame rejects and disconnects.
// The link is locked, and the caller holds the layer-2 lock.
#pragma once

#include "ax25/link.h"

namespace kelo {

// Connects the link's three timers to their handlers.
void l2_bind_timers(l2link& link);

// Frees the frames that N(R) acknowledges. One that acknowledges a frame never sent ends the link with FRMR, and an
// empty ring carries out a pending disconnect, as does a remote station that has taken nothing for three busy delays
// since the disconnect was asked for (or since it last took a frame), so the state may have changed afterwards. Once
// the DISC is out, it leaves the retry count alone.
void txok(l2link& link, uint8_t nr);

// Sends the SABM, FRMR or DISC again that the link's state wants answered, if any.
void l2_repeat_request(l2link& link);

enum class PollWith { supervisory, information_if_short };

// Asks a transferring link's remote station for its state and waits for the answer.
void l2_poll(l2link& link, PollWith frame);

// Sends DISC. A link that is still being set up or is already disconnecting goes down at once.
void l2_dodisc(l2link& link);

// The remote station has said that it is busy. One that still says so three busy delays after the owner asked to
// disconnect is taken to stay busy for ever, however many frames it took meanwhile: nobody waits for the rest, so the
// link is disconnected without them.
void l2_remote_busy_noted(l2link& link);

// The retries are used up.
void l2_giveup(l2link& link);

// Ends the link over an undefined control byte.
void l2_frmr_undef(l2link& link);

// Takes the link down and tells its owner why.
void l2_down(l2link& link, Indication reason);

} // namespace kelo
