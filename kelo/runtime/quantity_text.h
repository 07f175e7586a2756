// Times, durations and byte counts as the node shows them.
#pragma once

#include <cstdint>
#include <string>

namespace kelo {

struct timer_entry;

enum class TimeZone { local, universal };

// "hh:mm:ss" of a time in seconds since 1970.
std::string time_text(std::uint32_t time, TimeZone zone);

// "dd.mm.yy hh:mm:ss".
std::string datetime_text(std::uint32_t time, TimeZone zone = TimeZone::local);

// Local time as "Thu Jan  1 00:00:00 1970".
std::string time_ctime(std::uint32_t time);

// Local time packed as DOS does: two-second steps in the low bits, years since 1980 in the high ones.
std::uint32_t dos_datetime(std::uint32_t time);

// A duration in its two largest units, eight characters wide: " 59s 000", "  1h 01m", " 2y 010d".
std::string dur_text(std::uint32_t seconds);
std::string durms_text(std::uint32_t milliseconds);

// A byte count in four characters: "999 ", "1.2K", " 12M".
std::string size_text(std::uint32_t bytes);

// The milliseconds until a timer fires, or dashes for one that is not running; six characters wide.
std::string timer_left_text(const timer_entry& timer);

} // namespace kelo
