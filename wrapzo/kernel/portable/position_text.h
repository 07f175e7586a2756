// Showing and parsing positions: the parts that depend on the locale. wrapzo/positions.h declares the others.
#pragma once

#include "kernel/portable/number_text.h"
#include "wrapzo/positions.h"

namespace wrapzo {

// The time-code type that a position format shows, or BV_SMPTE_PLAIN.
std::int32_t time_code_type(std::int32_t format_type);

constexpr double cd_frame_rate = 75;

constexpr int frames_per_foot(bool sixteen_millimetre)
{
    return sixteen_millimetre ? 40 : 16;
}

// Whether measures and beats are shown and typed counting from 1.
constexpr bool counts_from_one(const _bvposfmt& format, std::uint32_t flags)
{
    return format.type == BV_POS_MEASURES && !(flags & BV_TIME_ABSOLUTE);
}

// The pattern with which a position format is usually shown.
const char* default_pattern(std::int32_t format_type, bool is_short);

// What BvNanoTimeToTextFormat and BvTicksToText write.
void append_position(TextSink& out, const TextEnvironment& environment, const _bvposfmt& format, std::int64_t time,
                     const char* pattern, std::uint32_t flags);
void append_ticks(TextSink& out, const TextEnvironment& environment, const _bvposfmt& format, std::int64_t ticks,
                  bool from_one, bool is_short, int tick_divisor);

// What BvTextToMusicTimeToken and BvTextToFeetAndFramesToken read.
Parsed<std::int64_t> parse_music_time(const char* text, const Separators& separators, const _bvposfmt& format,
                                      std::uint32_t flags);
std::int64_t parse_feet_and_frames(const char* text, const Separators& separators, const _bvposfmt& format,
                                   bool sixteen_millimetre);

// The nano time of a text, with its sign and the format's offset applied.
Parsed<std::int64_t> parse_position(const char* text, const Separators& separators, const _bvposfmt& format,
                                    std::uint32_t flags);

} // namespace wrapzo
