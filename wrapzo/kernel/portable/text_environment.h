// What the formatter and the parsers need to know about the system that they run on.
#pragma once

#include "kernel/portable/code_page.h"
#include "kernel/portable/text_sink.h"

#include <string_view>

namespace wrapzo {

struct Separators {
    std::string_view decimal;
    std::string_view thousands;
    std::string_view list;
    std::string_view time;
    std::string_view timecode_whole;
    std::string_view timecode_non_drop;
    std::string_view timecode_drop;
    std::string_view measure_beat;
    std::string_view beat_tick;
};

struct TextEnvironment {
    const CodePage& code_page;
    Separators separators;

    // Appends a number such as "-1234.5" in the locale's form. False, with nothing written, when the system refuses.
    bool (*append_number)(TextSink& out, const char* number, int decimals, bool grouped);

    // Appends a token's value. False when there is no such token.
    bool (*append_token)(TextSink& out, const char* name);

    // Appends a UTF-16 text in the code page.
    void (*append_utf16)(TextSink& out, const char16_t* text);
};

} // namespace wrapzo
