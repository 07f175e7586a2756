#include "wrapzo/errors.h"

#include "kernel/error_tables.h"
#include "kernel/errors.h"
#include "kernel/format.h"
#include "kernel/handles.h"
#include "kernel/kernel_strings.h"
#include "kernel/messages.h"
#include "kernel/startup.h"
#include "wrapzo/language.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace wrapzo {
namespace {

constexpr int details_chars = 8192;
constexpr int most_tables = 32;
constexpr std::size_t longest_warning = 49;
constexpr std::string_view line_end = "\r\n";

struct Report {
    HRESULT last_code;
    DWORD owner_thread;
    char message[message_chars];
    char details[details_chars];
};

Lock lock; // guards what follows
Report report;
std::array<std::span<const BVERRORROW>, most_tables> tables;
int table_count;

const char* resolve(const char* message)
{
    const auto id = reinterpret_cast<UINT_PTR>(message);
    return message && IS_INTRESOURCE(id) ? BvGetString2(kernel_state().language, id) : message;
}

enum class Tokens { kept, expanded };

void compose(TextSink& out, const char* context, HRESULT code, const char* argument, Tokens tokens)
{
    if (IS_INTRESOURCE(context))
        context = resolve(MAKEINTRESOURCEA(context_id(reinterpret_cast<UINT_PTR>(context))));
    append_format(out, context, or_empty(argument));

    const char* const message = BvErrorHandler_GetHresultString(code);
    if (!message)
        append_format(out, kernel_text(Text::message_missing), code);
    else if (tokens == Tokens::expanded)
        expand_text(out, message);
    else
        out.append(message);
}

void take_details(TextSink& out)
{
    const std::scoped_lock guard(lock);
    out.append(report.details);
    BvErrorHandler_DetailsInit();
}

HRESULT add_details(HRESULT code, const char* format, va_list arguments)
{
    const std::scoped_lock guard(lock);
    if (report.owner_thread == 0)
        report.owner_thread = GetCurrentThreadId();
    if (report.owner_thread != GetCurrentThreadId() && code != report.last_code)
        return E_FAIL;
    if (!format)
        return E_POINTER;

    char line[details_chars];
    const int length = vformat_text(line, format, arguments);
    const int used = std::strlen(report.details);
    if (used + length + line_end.size() >= details_chars)
        return E_FAIL;
    TextSink(report.details + used, details_chars - used).append(line).append(line_end);
    report.last_code = code;
    return S_OK;
}

} // namespace

void forget_added_error_tables()
{
    const std::scoped_lock guard(lock);
    tables = {};
    table_count = 0;
}

} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvErrorHandler_AddErrorTable(const BVERRORROW* rows, int count)
{
    const std::scoped_lock guard(lock);
    if (table_count == most_tables)
        return S_FALSE;
    tables[table_count++] = {rows, rows + std::max(count, 0)};
    return S_OK;
}

LPCSTR WINAPI BvErrorHandler_GetHresultString(HRESULT code)
{
    const std::scoped_lock guard(lock);
    for (const auto table : tables) {
        if (const auto row = std::ranges::find(table, code, &BVERRORROW::code); row != table.end())
            return resolve(row->message);
    }
    return resolve(MAKEINTRESOURCEA(message_id(code)));
}

LPCSTR WINAPI BvErrorHandler_GetErrorMessage(LPCSTR context, HRESULT code, LPCSTR argument)
{
    // The argument may be the previous result.
    FixedText<message_chars> message;
    compose(message, context, code, argument, Tokens::kept);
    const std::scoped_lock guard(lock);
    copy_text(report.message, sizeof report.message, message.c_str());
    return report.message;
}

int WINAPI BvErrorHandler_MsgBox(HWND owner, UINT type, LPCSTR context, HRESULT code, LPCSTR argument, BOOL warning)
{
    if (code == BV_E_CANCELLED)
        return IDOK;
    FixedText<message_chars> text;
    if (warning)
        text.append(std::string_view(kernel_text(Text::warning)).substr(0, longest_warning));
    compose(text, context, code, argument, Tokens::expanded);

    FixedText<details_chars> details;
    take_details(details);
    if (details.length() == 0)
        return show_custom_box(owner, {type & ~BV_MB_DETAILS, text.c_str()});
    return show_custom_box(owner, {type | BV_MB_DETAILS, text.c_str(), details.c_str()});
}

HRESULT WINAPI BvErrorHandler_DetailsInit(void)
{
    const std::scoped_lock guard(lock);
    report = {};
    return S_OK;
}

HRESULT BvErrorHandler_DetailsAddString(HRESULT code, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const HRESULT result = add_details(code, format, arguments);
    va_end(arguments);
    return result;
}

HRESULT WINAPI BvErrorHandler_GetLastError(void)
{
    const std::scoped_lock guard(lock);
    return report.last_code;
}
