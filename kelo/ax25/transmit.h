// Everything that a link puts on the air. The link is locked, and the caller holds the layer-2 lock.
#pragma once

#include "ax25/frame.h"
#include "ax25/link.h"

namespace kelo {

// A link under DAMA sends I frames only in its turn.
enum class DamaTurn { no, yes };

// Sends queued I frames until `limit` are outstanding. True when any were sent.
bool x_i(l2link& link, unsigned limit, DamaTurn turn = DamaTurn::no);

// Answers the master's poll, if the link follows one, with everything unacknowledged.
void l2_damapoll(l2link& link);

// Polls by sending the oldest I frame again with P. False when that frame is too long or has been tried too often.
bool sendipoll(l2link& link);

// Sends an S or U frame from the link record.
void l2_sendctl(l2link& link, ControlCode code);

// Sends a U frame from a buffer of its own, so that it outlasts the link. Nothing is sent when buffers are short.
void l2_sendu(l2link& link, ControlCode code);

// `bits` is 0, `code_final` or `code_poll`.
void l2_sendrr(l2link& link, ControlCode bits);
void l2_sendrej(l2link& link, ControlCode bits);
void l2_sendrnr(l2link& link, ControlCode bits);

// RNR while our receiver is busy, else RR.
void l2_sendstatus(l2link& link, ControlCode bits);

// Rejects the last frame received, for the link's `reject_reason`.
void l2_sendfrmr(l2link& link);

// Moves an S frame that the driver still holds out of the link record, which is about to be reused.
void l2_release_control_frame(l2link& link);

// Sends what is queued on the unproto link as UI frames.
void l2_sendunproto(l2link& link);

// Stops holding frames that are out of sequence until the sequence numbers have come round.
void l2_ackclear(l2link& link);

} // namespace kelo
