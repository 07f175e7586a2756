// The kernel's own string table. Satellite modules replace its texts by id, so the ids never change.
#pragma once

#include "wrapzo/api.h"

#include <span>

namespace wrapzo {

// The texts that the kernel itself shows; the others are there for its callers.
enum class Text : UINT {
    invalid_path = 4268,
    unknown_megabytes = 4269,
    megabytes = 4270,
    value_error = 4303,
    minus_infinity = 4304,
    timecode_label = 4305,
    timecode_full_label = 4306,
    music_label = 4307,
    music_full_label = 4308,
    ok = 4309,
    cancel = 4310,
    abort = 4311,
    retry = 4312,
    ignore = 4313,
    yes = 4314,
    no = 4315,
    yes_to_all = 4316,
    no_to_all = 4317,
    remove = 4318,
    show_details = 4319,
    do_not_show_again = 4320,
    hide_details = 4321,
    message_missing = 4328,
    warning = 4329,
    bad_note = 4393,
    no_note = 4394,
    plug_in = 4395,
    summary = 4396,
    video = 4397,
    frame_rate = 4398,
    still = 4399,
    midi_beatmapped = 4400,
    duration_at_tempo = 4401,
    midi_loop = 4402,
    beats_at_tempo = 4403,
    midi_root_note = 4404,
    midi_one_shot = 4405,
    midi = 4406,
    midi_duration = 4407,
    audio_beatmapped = 4408,
    audio_root_note = 4409,
    audio_loop = 4410,
    audio_one_shot = 4411,
    audio = 4412,
    audio_duration = 4413,
    unknown_stream = 4414,
    stream_count = 4415,
    no_attributes = 4416,
    read_only = 4417,
    hidden = 4418,
    archive = 4419,
    attributes = 4420,
    created = 4421,
    modified = 4422,
    accessed = 4423,
    file_size = 4424,
    location = 4425,
    file_type = 4426,
    file_name = 4427,
    system = 4428,
    subdirectory = 4429,
};

// The text in the kernel's language; empty while the kernel is down.
const char* kernel_text(Text id);

// Registers the table on the kernel's language handle.
HRESULT add_kernel_strings(HBVLANG language);

struct NumberedText {
    UINT id;
    const char* text;
};

// The messages of result codes, which begin with the line feeds that part them from a prefix, and those prefixes.
extern const std::span<const NumberedText> error_texts;
extern const std::span<const NumberedText> interface_texts;

} // namespace wrapzo
