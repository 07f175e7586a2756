// The lines that describe a media file's streams.
#include "kernel/properties/description.h"

#include "kernel/handles.h"
#include "kernel/portable/arithmetic.h"
#include "kernel/portable/nano_time.h"
#include "kernel/portable/position_text.h"
#include "kernel/user_locale.h"

#include <cstring>
#include <optional>

namespace wrapzo {
namespace {

constexpr DWORD tempo_one_shot = 0x01;
constexpr DWORD tempo_has_root_note = 0x02;
constexpr DWORD tempo_stretched = 0x04;
constexpr DWORD tempo_disk_based = 0x08;
constexpr DWORD tempo_beatmapped = 0x10;

constexpr int notes_per_octave = 12;
constexpr int midi_notes = 128;
constexpr int short_text_chars = 128;

struct Stream {
    int number; // counted from 1
    DWORD kind;
    double length;
    double rate;

    double seconds() const { return divide_or_zero(length, rate); }
    std::int64_t duration() const { return truncated(seconds() * nanos_per_second + 0.5); }
};

// 0 when the buffer is too short to hold the field.
template <typename Field>
double read_rate(const BYTE* buffer, DWORD size, DWORD offset)
{
    Field rate = 0;
    if (size >= offset + sizeof rate)
        std::memcpy(&rate, buffer + offset, sizeof rate);
    return rate;
}

std::optional<Stream> read_stream(void* file, int index)
{
    DWORD kind = 0;
    DWORD unused = 0;
    StreamRecord record = {};
    if (FAILED(call(file, media_file::stream_kind, index, &kind, &unused)) ||
        FAILED(call(file, media_file::stream_record, &record, index, 1)))
        return std::nullopt;

    const DWORD format_size = record.format_needed;
    const DWORD video_size = record.video_needed;
    const Block<BYTE> format = allocate<BYTE>(format_size);
    const Block<BYTE> video = allocate<BYTE>(video_size);
    record = {0, format.get(), format_size, format_size, video.get(), video_size, video_size};
    if (!format || !video || FAILED(call(file, media_file::stream_record, &record, index, 1)))
        return std::nullopt;

    const double rate = kind == video_stream ? read_rate<double>(video.get(), video_size, frame_rate_offset)
                                             : read_rate<DWORD>(format.get(), format_size, sample_rate_offset);
    return Stream{index + 1, kind, static_cast<double>(LONGLONG{record.length_high} << 32 | record.length_low), rate};
}

struct DurationText : FixedText<short_text_chars> {
    explicit DurationText(std::int64_t time, bool is_short = true)
    {
        append_position(*this, user_environment(), {BV_POS_CLOCK}, time, default_pattern(BV_POS_CLOCK, is_short),
                        BV_TIME_ABSOLUTE);
    }
};

void describe_root_note(HWND edit, Text format, const TempoRecord& tempo)
{
    constexpr const char* names[notes_per_octave] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int note = tempo.flags & tempo_has_root_note ? LOBYTE(tempo.root_note) : 0;
    if (note == 0 || note >= midi_notes)
        return add_line(edit, format, kernel_text(note == 0 ? Text::no_note : Text::bad_note));
    const std::string_view name = names[note % notes_per_octave];
    const bool is_german = _stricmp(internationals().abbreviation, "deu") == 0;
    add_line(edit, format,
             FixedText<8>(is_german && name == "B" ? "H" : name).print("%d", note / notes_per_octave - 1).c_str());
}

// Audio and MIDI are described alike, in texts of their own.
struct MusicTexts {
    Text plain;
    Text one_shot;
    Text beatmapped;
    Text loop;
    Text duration;
    Text root_note;
};

constexpr MusicTexts audio_texts = {Text::audio,      Text::audio_one_shot, Text::audio_beatmapped,
                                    Text::audio_loop, Text::audio_duration, Text::audio_root_note};
constexpr MusicTexts midi_texts = {Text::midi,      Text::midi_one_shot, Text::midi_beatmapped,
                                   Text::midi_loop, Text::midi_duration, Text::midi_root_note};

Text audio_heading(const TempoRecord* tempo)
{
    if (!tempo)
        return audio_texts.plain;
    const auto has = [tempo](DWORD flags) { return (tempo->flags & flags) != 0; };
    if ((has(tempo_one_shot) && !has(tempo_beatmapped)) || (has(tempo_disk_based) && !has(tempo_stretched)))
        return audio_texts.one_shot;
    if (has(tempo_stretched | tempo_beatmapped))
        return audio_texts.beatmapped;
    return tempo->beats == 0 ? audio_texts.one_shot : audio_texts.loop;
}

Text midi_heading(const TempoRecord* tempo)
{
    if (!tempo)
        return midi_texts.plain;
    if (tempo->flags & tempo_one_shot)
        return midi_texts.one_shot;
    if (!(tempo->flags & tempo_stretched))
        return tempo->beats == 0 ? midi_texts.plain : midi_texts.loop;
    return tempo->flags & tempo_disk_based ? midi_texts.beatmapped : midi_texts.loop;
}

void describe_music(HWND edit, void* file, const Stream& stream, const TempoRecord* tempo)
{
    const bool is_midi = stream.kind == midi_stream;
    const MusicTexts& texts = is_midi ? midi_texts : audio_texts;
    const Text heading = is_midi ? midi_heading(tempo) : audio_heading(tempo);
    add_line(edit, heading, stream.number);
    if (heading == texts.plain || heading == texts.one_shot) {
        LONGLONG duration = is_midi ? 0 : stream.duration();
        if (is_midi)
            call(file, media_file::duration, &duration);
        return add_line(edit, texts.duration, DurationText(duration).c_str());
    }
    if (heading == texts.beatmapped)
        add_line(edit, Text::duration_at_tempo, DurationText(stream.duration()).c_str(), double{tempo->tempo});
    else
        add_line(edit, Text::beats_at_tempo, tempo->beats, divide_or_zero<double>(tempo->beats, stream.seconds()) * 60);
    describe_root_note(edit, texts.root_note, *tempo);
}

void describe_video(HWND edit, const Stream& stream)
{
    if (stream.rate == 0)
        return add_line(edit, Text::still, stream.number);
    add_line(edit, Text::video, stream.number);
    add_line(edit, Text::frame_rate, stream.rate);
    BvMEditPrintF(edit, further_line, DurationText(stream.duration(), false).c_str());
}

void add_stream_text(HWND edit, void* file, int index, int which, int chars)
{
    ReceivedText text;
    if (SUCCEEDED(call(file, media_file::stream_text, text.wide, chars, index, which)) && *text.narrowed() != '\0')
        BvMEditPrintF(edit, further_line, text.narrow);
}

} // namespace

void describe_streams(HWND edit, void* file, const TempoRecord* tempo)
{
    int count = 0;
    if (FAILED(call(file, media_file::stream_count, &count)))
        return;
    add_line(edit, Text::stream_count, count);
    for (int index = 0; index < count; ++index) {
        const std::optional<Stream> stream = read_stream(file, index);
        if (!stream)
            continue;
        if (stream->kind == audio_stream || stream->kind == midi_stream)
            describe_music(edit, file, *stream, tempo);
        else if (stream->kind == video_stream)
            describe_video(edit, *stream);
        else if (stream->kind != untitled_stream)
            add_line(edit, Text::unknown_stream, stream->number);
        add_stream_text(edit, file, index, 2, short_text_chars);
        add_stream_text(edit, file, index, 1, MAX_PATH);
    }
}

} // namespace wrapzo
