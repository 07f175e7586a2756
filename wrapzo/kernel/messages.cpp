#include "kernel/messages.h"

#include "kernel/controls.h"
#include "kernel/format.h"
#include "kernel/handles.h"
#include "wrapzo/language.h"

#include <atomic>
#include <cstring>

namespace wrapzo {
namespace {

constexpr int caption_chars = 128;
constexpr int show_it = -1;
constexpr const char* dialog_class = "#32770";

// Hooks know these markers as they are, slashes and all.
constexpr std::string_view details_start = "/r/n-----DETAILS START-----/r/n";
constexpr std::string_view details_end = "/r/n-----DETAILS END-----";

struct Application {
    DWORD thread;
    HINSTANCE instance;
    HWND window;
    BVMSGBOXHOOK hook;
    void* hook_data;
    char caption[caption_chars];
};

Application application;

HWND resolve_owner(HWND owner)
{
    if (owner == BV_NO_OWNER)
        return nullptr;
    return owner || !application.window ? owner : GetLastActivePopup(application.window);
}

int ask_hook(HWND owner, const char* text, const char* caption, UINT type)
{
    return application.hook ? application.hook(application.hook_data, owner, text, caption, type) : show_it;
}

int ask_hook(HWND owner, const BoxRequest& request)
{
    if (!request.has_details())
        return ask_hook(owner, request.text, application.caption, request.type);
    const int chars =
        std::strlen(request.text) + details_start.size() + std::strlen(request.details) + details_end.size() + 1;
    const Block<char> memory = allocate<char>(chars);
    TextSink joined(memory.get(), chars);
    joined.append(request.text).append(details_start).append(request.details).append(details_end);
    return ask_hook(owner, memory ? joined.c_str() : request.text, application.caption, request.type);
}

int WINAPI answer_silently(void* log_function, HWND, LPCSTR text, LPCSTR, UINT type)
{
    if (GetCurrentThreadId() != application.thread)
        return 0;
    const auto log = [log_function](const char* line) {
        if (log_function)
            reinterpret_cast<BVMSGBOXLOG>(log_function)(line);
    };
    log(text);
    const std::span<const int> answers = answers_of(type);
    const std::size_t position = answers.size() == 1 ? 0 : default_position(type);
    if (position < answers.size())
        return answers[position];
    log("Invalid Message Box parameter...User intervention is needed!!!!");
    return show_it;
}

// While it lives, centres the next system box with this caption. Only one can be waiting in the process.
class BoxCenterer {
public:
    explicit BoxCenterer(const char* caption) : caption_(caption)
    {
        BoxCenterer* none = nullptr;
        if (waiting_.compare_exchange_strong(none, this))
            hook_ = SetWindowsHookExA(WH_CALLWNDPROC, watch, nullptr, GetCurrentThreadId());
    }
    BoxCenterer(const BoxCenterer&) = delete;
    BoxCenterer& operator=(const BoxCenterer&) = delete;
    ~BoxCenterer() { stop(); }

private:
    // The box has its caption and its final size only when it is about to be shown.
    static LRESULT CALLBACK watch(int code, WPARAM wparam, LPARAM lparam)
    {
        const LRESULT result = CallNextHookEx(nullptr, code, wparam, lparam);
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lparam);
        BoxCenterer* const centerer = waiting_;
        if (code == HC_ACTION && centerer && sent.message == WM_SHOWWINDOW && centerer->is_awaited(sent.hwnd)) {
            centerer->stop();
            center_on_owner(sent.hwnd);
        }
        return result;
    }

    bool is_awaited(HWND window) const
    {
        char title[message_chars];
        return has_class(window, dialog_class) &&
               std::string_view(title, GetWindowTextA(window, title, sizeof title)) == caption_;
    }

    void stop()
    {
        if (waiting_ != this)
            return;
        UnhookWindowsHookEx(hook_);
        waiting_ = nullptr;
    }

    static inline std::atomic<BoxCenterer*> waiting_;
    const char* caption_;
    HHOOK hook_ = nullptr;
};

// A caller's text. One without anything to format is used as it stands, however long it is.
class Formatted {
public:
    Formatted(const char* format, va_list arguments) : text_(or_empty(format))
    {
        if (std::strpbrk(text_, "%$")) {
            vformat_text(buffer_, format, arguments);
            text_ = buffer_;
        }
    }
    Formatted(const Formatted&) = delete;
    Formatted& operator=(const Formatted&) = delete;

    const char* c_str() const { return text_; }
    int length() const { return std::strlen(text_); }

private:
    const char* text_;
    char buffer_[message_chars];
};

const char* format_of(HBVLANG language, UINT id)
{
    const char* const resource = BvGetString(language, id);
    return *resource != '\0' ? resource : or_empty(BvGetString2(language, id));
}

int set_text(HWND window, const Formatted& text)
{
    return SetWindowTextA(window, text.c_str()) ? text.length() : 0;
}

void append_to_edit(HWND edit, const char* text)
{
    const int end = GetWindowTextLengthA(edit);
    SendMessageA(edit, EM_SETSEL, end, end);
    send_message(edit, EM_REPLACESEL, FALSE, text);
}

} // namespace

int show_custom_box(HWND owner, const BoxRequest& request)
{
    if ((request.has_details() && !request.details) || (request.has_check_box() && !request.check_state))
        return 0;
    owner = resolve_owner(owner);
    const int answer = ask_hook(owner, request);
    return answer != show_it ? answer : run_custom_box(application.instance, owner, application.caption, request);
}

} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvMsgBoxSetAppData(HINSTANCE instance, HWND window, LPCSTR caption)
{
    application = {GetCurrentThreadId(), instance, window};
    copy_text(application.caption, caption_chars, or_empty(caption));
    return TRUE;
}

BOOL WINAPI BvMsgBoxSetHook(BVMSGBOXHOOK hook, void* data)
{
    if (GetCurrentThreadId() != application.thread)
        return FALSE;
    application.hook = hook;
    application.hook_data = data;
    return TRUE;
}

BOOL WINAPI BvMsgBoxSetNoUIHook(BVMSGBOXLOG log)
{
    return BvMsgBoxSetHook(answer_silently, reinterpret_cast<void*>(log));
}

int WINAPI BvMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    owner = resolve_owner(owner);
    if (const int answer = ask_hook(owner, text, caption, type); answer != show_it)
        return answer;
    if (!caption)
        caption = application.caption;
    // This type is the one that the system can show without memory, which a hook would need.
    if (type == (MB_SYSTEMMODAL | MB_ICONSTOP))
        return MessageBoxA(owner, text, caption, type);
    const BoxCenterer centerer(caption);
    return MessageBoxA(owner, text, caption, type);
}

int BvMsgBox(HWND owner, UINT type, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const Formatted text(format, arguments);
    va_end(arguments);
    return BvMessageBox(owner, text.c_str(), application.caption, type);
}

int BvMsgBoxId(HBVLANG language, HWND owner, UINT type, UINT id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    const Formatted text(format_of(language, id), arguments);
    va_end(arguments);
    return BvMessageBox(owner, text.c_str(), application.caption, type);
}

int BvMsgBox_Custom(HWND owner, UINT type, LPCSTR details, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const Formatted text(format, arguments);
    va_end(arguments);
    return show_custom_box(owner, {type, text.c_str(), details});
}

int BvMsgBox_CustomEx(HWND owner, UINT type, LPCSTR details, LPCSTR check_text, int* check_state, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const Formatted text(format, arguments);
    va_end(arguments);
    return show_custom_box(owner, {type, text.c_str(), details, check_text, check_state});
}

int BvSetWindowText(HWND window, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const Formatted text(format, arguments);
    va_end(arguments);
    return set_text(window, text);
}

int BvSetWindowTextId(HBVLANG language, HWND window, UINT id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    const Formatted text(format_of(language, id), arguments);
    va_end(arguments);
    return set_text(window, text);
}

int BvSetDlgItemText(HWND dialog, int item, LPCSTR format, ...)
{
    if (!format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const Formatted text(format, arguments);
    va_end(arguments);
    return set_text(GetDlgItem(dialog, item), text);
}

int BvSetDlgItemTextId(HBVLANG language, HWND dialog, int item, UINT id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    const Formatted text(format_of(language, id), arguments);
    va_end(arguments);
    return set_text(GetDlgItem(dialog, item), text);
}

int BvMEditPrintF(HWND edit, LPCSTR format, ...)
{
    if (!format) {
        SetWindowTextA(edit, "");
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    const Formatted text(format + std::strspn(format, "~"), arguments);
    va_end(arguments);
    append_to_edit(edit, text.c_str());
    if (*format != '~')
        append_to_edit(edit, "\r\n");
    return text.length();
}

int BvComposeStr(LPSTR buffer, int buffer_chars, LPCSTR format, ...)
{
    if (buffer_chars < 1)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatMessageA(FORMAT_MESSAGE_FROM_STRING, format, 0, 0, buffer, buffer_chars, &arguments);
    va_end(arguments);
    buffer[length] = '\0';
    return length;
}
