// What the node says on the terminal line, in the form of the present dialogue: text for a person, or one coded answer
// for a host program.
#pragma once

#include "runtime/buffer.h"

#include <string_view>

namespace kelo {

enum class HostCode : uint8_t {
    success,
    text,
    error,
    link_message,
    monitor_header,
    monitor_header_before_info,
    monitor_info,
    info,
};

enum class TncError {
    invalid_callsign,
    message_too_long,
    invalid_parameter,
    no_source_callsign,
    invalid_command,
    not_while_connected,
    invalid_value,
    no_message,
    invalid_channel,
    busy,
    channel_connected,
    station_connected,
    invalid_extended_command,
    channel_not_connected,
    no_modem,
    file_not_found,
};

constexpr char bell = '\a';

// Success with nothing to say; only a host program is told.
void tnc_ok();

// Success with a text.
void tnc_reply(std::string_view text);

// The text of an error. Some have a place for `argument`.
std::string tnc_error_text(TncError error, std::string_view argument = {});

// Failure.
void tnc_error(TncError error, std::string_view argument = {});

// Tells the operator that `file` could not be saved, as the failed save left the reason. A host program is not told:
// each of its commands has exactly one answer, and the log has the failure.
void tnc_unsaved(std::string_view file);

// The host-mode answer that is a code and a text.
void host_text(HostCode code, std::string_view text);

// Information; `code` tells a host program where it is from.
void tnc_info(HostCode code, ByteView info);

// Something that a channel has received: its information, or the link message of an indication.
void tnc_received(int channel, const buffer& received);

} // namespace kelo
