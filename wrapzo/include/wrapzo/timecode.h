// SMPTE time codes. They wrap at 24 hours, and one of an unknown type is left unchanged.
// Nano time counts units of 100 nanoseconds.
#pragma once

#include "wrapzo/api.h"

#include <stdint.h>

BV_BEGIN_DECLS

#define BV_SMPTE_PLAIN 0 // no time code: the frame rate is given separately
#define BV_SMPTE_30 1
#define BV_SMPTE_DROP 2
#define BV_SMPTE_EBU 3
#define BV_SMPTE_FILM 4
#define BV_SMPTE_NON_DROP 5 // 30 frame numbers a second, running at 29.97

typedef struct _smpteval {
    int32_t type;
    uint32_t hours;
    uint32_t minutes;
    uint32_t seconds;
    uint32_t frames;
} _smpteval;

// To and from the number of frames since midnight (0 for an unknown type).
uint32_t WINAPI BVSMPTE_SMPTEToFrameCount(const _smpteval* value);
void WINAPI BVSMPTE_FrameCountToSMPTE(_smpteval* value, uint32_t frames);

// Change `a` by the frames of `b` and return `a`.
_smpteval* WINAPI BVSMPTE_AddSMPTE(_smpteval* a, const _smpteval* b);
_smpteval* WINAPI BVSMPTE_SubtractSMPTE(_smpteval* a, const _smpteval* b);

// -1, 0 or 1, whatever the types.
int WINAPI BVSMPTE_SMPTECompare(const _smpteval* a, const _smpteval* b);

// Step one frame forwards or backwards.
void WINAPI BVSMPTE_IncrementByFrame(_smpteval* value, int unused);
void WINAPI BVSMPTE_DeccrementByFrame(_smpteval* value, int unused);

// From nano time to the frame that holds it, and to the nano time at which a frame begins.
void WINAPI BVSMPTE_NanoToSMPTE(int64_t time, _smpteval* value);
int64_t WINAPI BVSMPTE_SMPTEToNanos(const _smpteval* value);

// The nano time of the fields at any frame rate.
int64_t WINAPI BVSMPTE_SmpteLikeToNanos(double rate, const _smpteval* value);

// Parses up to four fields, the last being frames ("1:2", "01020304"), in the type that `value` has.
// Returns the first character not used, 0 when the whole text was read.
int WINAPI BVSMPTE_TextToSMPTE(const char* text, _smpteval* value);

BV_END_DECLS
