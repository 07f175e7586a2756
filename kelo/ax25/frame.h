// The kinds of AX.25 frame (version 2, modulo 8), their control bytes, and whom a received frame is for.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"

#include <string_view>

namespace kelo {

constexpr uint8_t pid_segment = 0x08;
constexpr uint8_t pid_ip = 0xCC;
constexpr uint8_t pid_flexnet = 0xCE;
constexpr uint8_t pid_netrom = 0xCF;
constexpr uint8_t pid_text = 0xF0;

// In a segment byte: the first segment. The other bits count the segments that follow.
constexpr uint8_t first_segment_bit = 0x80;

// A classified frame's kind is its row: the type, plus 2 for a command, plus 1 for the poll or final bit.
enum class FrameType : uint8_t {
    i = 0,
    rr = 4,
    rnr = 8,
    rej = 12,
    sabm = 16,
    disc = 20,
    dm = 24,
    ua = 28,
    frmr = 32,
    ui = 36,
    undefined = 40,
};

constexpr uint8_t row_poll = 1;
constexpr uint8_t row_command = 2;

// The row of a frame that cannot be taken apart.
constexpr uint8_t malformed_row = static_cast<uint8_t>(FrameType::undefined);

// The classes of frames, as bits of the monitors' masks.
constexpr uint8_t class_u = 1;
constexpr uint8_t class_s = 2;
constexpr uint8_t class_i = 4;
constexpr uint8_t class_ui = 8;

// A control byte to send, with bit 0 standing for "command". On the air that bit is always set.
using ControlCode = uint8_t;

constexpr ControlCode code_command = 0x01;
constexpr ControlCode code_final = 0x10;
constexpr ControlCode code_poll = code_command | code_final;

constexpr ControlCode code_sabm = 0x2E | code_poll;
constexpr ControlCode code_disc = 0x42 | code_poll;
constexpr ControlCode code_ua = 0x62;
constexpr ControlCode code_ua_final = code_ua | code_final;
constexpr ControlCode code_dm_final = 0x0E | code_final;
constexpr ControlCode code_frmr = 0x86;
constexpr ControlCode code_ui = 0x02 | code_command;

// Fills in the address length, control byte and kind of a frame from a driver, and returns the kind. Every field that
// its type calls for lies inside a frame whose row is not `malformed_row`.
uint8_t l2_classify(buffer& frame);

// These take a classified frame.
FrameType frame_type(const buffer& frame);
bool is_command(const buffer& frame);
bool has_poll_final(const buffer& frame);
uint8_t frame_nr(const buffer& frame);
uint8_t frame_ns(const buffer& frame);
ax25_path frame_path(const buffer& frame);

// The frame without its check bytes.
ByteView frame_bytes(const buffer& frame);

// "I", "RR", "SABM" and so on.
std::string_view frame_name(const buffer& frame);

// 0 for an undefined frame, which includes a command sent as a response and the reverse.
uint8_t frame_class(const buffer& frame);

// Whether the sender marks itself as a DAMA master.
bool from_dama_master(const ax25_path& path);

// Whether the last digipeater has yet to repeat the frame.
bool has_digipeaters_ahead(const ax25_path& path);

// Whether the frame is addressed to one of the node's calls and has passed all its digipeaters.
bool l2_forus(const buffer& frame);

// Whether one of the node's calls is the digipeater that takes the frame next.
bool l2_viaus(const buffer& frame);
bool l2_viaus(const ax25_path& path);

// Writes the path, marked as `code` says, and the control byte. Returns the number of bytes.
size_t write_frame_head(ByteSpan out, ax25_path path, ControlCode code);

} // namespace kelo
