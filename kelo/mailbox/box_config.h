// The mailbox's settings: BOX.CFG, and the list of the stations that may make outgoing connections.
#pragma once

#include "ax25/call_list.h"

#include <cstdint>
#include <string>

namespace kelo {

constexpr std::string_view box_config_file = "BOX.CFG";
constexpr std::string_view box_connect_list_file = "VBOXCON.LST";

constexpr std::uint32_t min_box_paclen = 10;
constexpr std::uint32_t max_box_paclen = 256;
constexpr std::size_t min_password_length = 6;
constexpr std::size_t max_password_length = 80;

// Who becomes sysop on asking. Under any other value nobody does.
enum class SecurityLevel : std::int8_t {
    everybody = 0,
    password = 1, // the operator at the terminal, and whoever passes the challenge
    operator_only = 2,
};

struct BoxConfig {
    std::uint32_t counter = 0xFFFFFFFF; // the message number handed out last; numbers run downwards
    std::uint32_t paclen = 236;         // of the frames in which output goes to users
    std::uint16_t reserved = 5;
    SecurityLevel security = SecurityLevel::password;
    std::string password;
};

inline BoxConfig box_config;
inline calllist box_connect_list;

// Back to the defaults, as before the files are read.
void box_config_reset();

// Reads both files. What BOX.CFG lacks keeps its default.
void mbx_cfg_load();

// Writes BOX.CFG, for its owner's eyes only: the challenge needs the password's characters. False on failure.
bool mbx_cfg_save();

} // namespace kelo
