#include "win32/encoding.h"

namespace vorezov {

std::wstring widen(std::string_view text, UINT code_page)
{
    const auto convert = [&](wchar_t* out, int room) {
        return MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out, room);
    };
    std::wstring result(convert(nullptr, 0), L'\0');
    convert(result.data(), static_cast<int>(result.size()));
    return result;
}

std::string narrow(std::wstring_view text, UINT code_page)
{
    const auto convert = [&](char* out, int room) {
        return WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out, room, nullptr,
                                   nullptr);
    };
    std::string result(convert(nullptr, 0), '\0');
    convert(result.data(), static_cast<int>(result.size()));
    return result;
}

} // namespace vorezov
