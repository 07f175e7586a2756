// Positions in media as text. They are held as nano time, in units of 100 nanoseconds.
// Whatever would be divided by a rate, tempo or metre of 0 counts as 0.
#pragma once

#include "wrapzo/api.h"
#include "wrapzo/timecode.h"

BV_BEGIN_DECLS

#define BV_POS_SAMPLES 0
#define BV_POS_CLOCK 1
#define BV_POS_SECONDS 2
#define BV_POS_CLOCK_AND_FRAMES 3
#define BV_POS_FRAMES 4
#define BV_POS_MEASURES 5
#define BV_POS_SMPTE_NON_DROP 6
#define BV_POS_SMPTE_30 7
#define BV_POS_SMPTE_DROP 8
#define BV_POS_SMPTE_EBU 9
#define BV_POS_SMPTE_FILM 10
#define BV_POS_NANO_TIME 11
#define BV_POS_MICROSECONDS 12
#define BV_POS_MEASURES_FROM_ZERO 13
#define BV_POS_BEATS 14
#define BV_POS_FEET_16MM 15
#define BV_POS_FEET_35MM 16
#define BV_POS_CD 17

typedef struct _bvposfmt {
    int32_t type; // BV_POS_
    uint32_t sample_rate;
    double frame_rate;
    double tempo;   // beats a minute
    int64_t offset; // the nano time that is shown as zero
    uint16_t reserved;
    uint16_t beats_per_measure;
    uint32_t ticks_per_beat;
} _bvposfmt;

#define BV_TIME_SHORT 0x1    // without milliseconds, frames or ticks
#define BV_TIME_ABSOLUTE 0x2 // without the offset; measures and beats count from 0
#define BV_TIME_LIMITED 0x4  // parsing applies the default and the limits

// Show a time with a BvPrintF pattern for the format's fields, or with the format's own pattern.
// `out` must hold the result, whose length is returned.
int WINAPI BvNanoTimeToTextFormat(char* out, const _bvposfmt* format, int64_t time, const char* pattern,
                                  uint32_t flags);
int WINAPI BvNanoTimeToTextEx(char* out, const _bvposfmt* format, int64_t time, uint32_t flags);
int WINAPI BvNanoTimeToText(char* out, const _bvposfmt* format, int64_t time, int is_short);

// Splits a time into measures, beats and ticks, all counted from 0.
void WINAPI BvNanoTimeToMeasures(int64_t time, const _bvposfmt* format, int32_t* measure, int32_t* beat, int32_t* tick);

// To and from hours, minutes, seconds and frames. `frame_rate` is used when the value's type is no time code.
void WINAPI BvNanoTimeToHMSF(int64_t time, _smpteval* value, double frame_rate);
int64_t WINAPI BvHMSFToNanoTime(const _smpteval* value, double frame_rate);

// Parse a time in the record's format; fields count from the right. `fallback` stands in for a text that is no time.
// The optional `end` receives the first character not used.
int64_t WINAPI BvTextToNanoTimeToken2(const char* text, const _bvposfmt* format, int64_t fallback, int64_t minimum,
                                      int64_t maximum, uint32_t flags, const char** end);
int64_t WINAPI BvTextToNanoTimeToken(const char* text, const _bvposfmt* format, int is_short, const char** end);
int64_t WINAPI BvTextToNanoTimeTokenEx(const char* text, const _bvposfmt* format, int is_short, int64_t fallback,
                                       int64_t minimum, int64_t maximum, const char** end);

// The milliseconds of a clock text. Unless it is short or a single number, its last field is a fraction of a second.
int64_t WINAPI BvTextToTimeToken(const char* text, const _bvposfmt* format, int is_short, const char** end);

// The nano time of one kind of text, without sign or offset. Measures and feet may be grouped as they are shown.
int64_t WINAPI BvTextToHMSFToken(const char* text, const _bvposfmt* format, int is_short, const char** end);
int64_t WINAPI BvTextToMusicTimeToken(const char* text, const _bvposfmt* format, uint32_t flags, const char** end);
int64_t WINAPI BvTextToFeetAndFramesToken(const char* text, const _bvposfmt* format, int sixteen_millimetre);

// A tick count to and from measures, beats and ticks; `numbering` 1 counts the first two from 1.
int WINAPI BvTicksToText(char* out, const _bvposfmt* format, int64_t ticks, int numbering, int is_short,
                         int tick_divisor);
int64_t WINAPI BvTextToTicks(const char* text, const _bvposfmt* format, int numbering, int tick_factor);

// A value and its unit in a scratch text, or "-Inf." at or below a `floor` other than 0.
// The fixed value has `decimals` implied decimals.
const char* WINAPI BvGetLabeledStringFixed(int32_t value, int decimals, int32_t floor, const char* label);
const char* WINAPI BvGetLabeledStringFloat(double value, int decimals, double floor, const char* label);

BV_END_DECLS
