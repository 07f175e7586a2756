#include "sfx/extractor.h"

#include "kernel/format.h"
#include "kernel/messages.h"
#include "wrapzo/language.h"

namespace wrapzo {

std::string Extractor::text_with(UINT id, FormatArguments& arguments) const
{
    char format[message_chars] = "";
    FixedText<message_chars> result;
    BvLoadString(language, id, format, sizeof format);
    append_format_with(result, format, arguments);
    return result.c_str();
}

void Extractor::warn(HWND owner, UINT id, const std::string& detail) const
{
    BvMessageBox(owner, text(id, detail.c_str()).c_str(), nullptr, MB_ICONEXCLAMATION);
}

} // namespace wrapzo
