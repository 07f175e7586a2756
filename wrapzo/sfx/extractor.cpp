#include "sfx/extractor.h"

#include "kernel/format.h"
#include "kernel/messages.h"
#include "wrapzo/language.h"

namespace wrapzo {

std::string Extractor::text(UINT id, ...) const
{
    char format[message_chars] = "";
    char result[message_chars];
    BvLoadString(language, id, format, sizeof format);
    va_list arguments;
    va_start(arguments, id);
    vformat_text(result, format, arguments);
    va_end(arguments);
    return result;
}

void Extractor::warn(HWND owner, UINT id, const std::string& detail) const
{
    BvMessageBox(owner, text(id, detail.c_str()).c_str(), nullptr, MB_ICONEXCLAMATION);
}

} // namespace wrapzo
