#include "kernel/encoding.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr int most_bytes_per_unit = 4;

CodePage read_code_page()
{
    CodePage code_page;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        code_page.lead_bytes[byte] = IsDBCSLeadByte(static_cast<BYTE>(byte));
        if (!code_page.lead_bytes[byte])
            CharUpperBuffA(&code_page.upper_case[byte], 1);
    }
    return code_page;
}

int convert(char* out, int room, std::wstring_view text, DWORD flags)
{
    return text.empty() ? 0 : WideCharToMultiByte(CP_ACP, flags, text.data(), text.size(), out, room, nullptr, nullptr);
}

int convert(wchar_t* out, int room, std::string_view text)
{
    return text.empty() ? 0 : MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.data(), text.size(), out, room);
}

} // namespace

const CodePage& system_code_page()
{
    static const CodePage code_page = read_code_page();
    return code_page;
}

int ansi_length(std::wstring_view text, DWORD flags)
{
    return convert(nullptr, 0, text, flags);
}

int wide_length(std::string_view text)
{
    return convert(nullptr, 0, text);
}

int to_ansi(char* out, int out_chars, std::wstring_view text, DWORD flags)
{
    if (!out || out_chars < 1)
        return 0;
    const int room = out_chars - 1;
    text = text.substr(0, room);
    for (int excess; (excess = ansi_length(text, flags) - room) > 0;)
        text.remove_suffix(std::max(excess / most_bytes_per_unit, 1));
    const int length = convert(out, room, text, flags);
    out[length] = '\0';
    return length;
}

int to_wide(wchar_t* out, int out_chars, std::string_view text)
{
    if (!out || out_chars < 1)
        return 0;
    const int room = out_chars - 1;
    for (int excess; (excess = wide_length(text) - room) > 0;)
        text.remove_suffix(excess);
    const int length = convert(out, room, text);
    out[length] = L'\0';
    return length;
}

} // namespace wrapzo
