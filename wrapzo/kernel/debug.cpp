#include "wrapzo/debug.h"

#include "kernel/debug.h"
#include "kernel/geometry.h"
#include "kernel/handles.h"
#include "kernel/portable/text_sink.h"
#include "wrapzo/drawing.h"

#include <cstring>
#include <mmsystem.h>
#include <mutex>
#include <optional>

namespace wrapzo {
namespace {

constexpr const char* profile_section = "Debug";
constexpr const char* default_port = "COM1";

Lock lock; // keeps the texts of several threads apart

class DebugFile {
public:
    DebugFile()
    {
        char setting[MAX_PATH];
        GetProfileStringA(profile_section, "LogToFilePath", default_port, setting, sizeof setting);
        open(setting);
        if (lstrcmpiA(setting, default_port) == 0)
            set_up_port();
        GetProfileStringA(profile_section, "DeviceIoctl", "0", setting, sizeof setting);
        control_code_ = std::strtoul(setting, nullptr, 0);
    }

    void write(const char* text, bool new_line)
    {
        const char* const line_end = control_code_ != 0 ? "\n" : "\r\n";
        const int chars = std::strlen(text) + sizeof "\r\n";
        const Block<char> line = allocate<char>(chars);
        if (!file_ || !line)
            return;
        const int length = TextSink(line.get(), chars).append(text).append(new_line ? line_end : "").length();
        DWORD done = 0;
        if (control_code_ != 0)
            DeviceIoControl(file_.get(), control_code_, line.get(), length, nullptr, 0, &done, nullptr);
        else
            WriteFile(file_.get(), line.get(), length, &done, nullptr);
    }

private:
    void open(const char* name)
    {
        file_ = open_file(name, GENERIC_WRITE, 0, OPEN_ALWAYS);
        if (file_ && GetFileType(file_.get()) == FILE_TYPE_DISK)
            SetFilePointer(file_.get(), 0, nullptr, FILE_END);
    }

    void set_up_port()
    {
        if (!file_)
            open("AUX");
        DCB settings = {sizeof settings};
        if (!file_ || !GetCommState(file_.get(), &settings))
            return;
        settings.BaudRate = CBR_115200;
        settings.ByteSize = 8;
        settings.Parity = NOPARITY;
        SetCommState(file_.get(), &settings);
    }

    OwnedFile file_;
    DWORD control_code_ = 0;
};

class DebugBox {
public:
    DebugBox()
        : line_height_(BvGetUIFontSize(ANSI_FIXED_FONT)->cy),
          lines_(GetProfileIntA(profile_section, "LogToScreenLines", default_lines))
    {
        const RECT screen = screen_rect();
        area_ = {1, screen.bottom - 1 - lines_ * line_height_, screen.right - right_margin, screen.bottom - 1};
        position_ = {area_.left, area_.top};
        const RECT frame = shrunk(area_, -1, -1);
        clear(area_);
        FrameRect(ScreenDc(), &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }

    void write(const char* text, bool new_line)
    {
        const ScreenDc dc;
        const Selection font(dc, BvGetUIFont(ANSI_FIXED_FONT));
        const int length = std::strlen(text);
        SIZE size = {};
        SetBkColor(dc, RGB(255, 255, 255));
        ExtTextOutA(dc, position_.x, position_.y, ETO_CLIPPED, &area_, text, length, nullptr);
        GetTextExtentPoint32A(dc, text, length, &size);

        position_ =
            new_line ? POINT{area_.left, position_.y + line_height_} : POINT{position_.x + size.cx, position_.y};
        if (position_.x >= area_.right || position_.y + line_height_ > area_.bottom)
            position_ = {area_.left, area_.top};
        // The grey gap shows where the newest text ends.
        if (lines_ >= 2)
            clear({position_.x, position_.y, area_.right, position_.y + line_height_});
    }

private:
    static constexpr int default_lines = 5;
    static constexpr int right_margin = 80;

    static void clear(const RECT& rect)
    {
        FillRect(ScreenDc(), &rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }

    int line_height_;
    int lines_;
    RECT area_;
    POINT position_;
};

std::optional<DebugFile> debug_file; // set up on first use

} // namespace

void forget_debug_file()
{
    const std::scoped_lock guard(lock);
    debug_file.reset();
}

} // namespace wrapzo

using namespace wrapzo;

void WINAPI BvDebugString(LPCSTR text, BOOL new_line, int mode)
{
    const std::scoped_lock guard(lock);
    if (mode == BV_DEBUG_TO_FILE) {
        if (!debug_file)
            debug_file.emplace();
        debug_file->write(or_empty(text), new_line);
    } else {
        static DebugBox box;
        box.write(or_empty(text), new_line);
    }
}

BOOL WINAPI BvBeep(int kind)
{
    constexpr const char* events[] = {"SystemDefault", "SystemExclamation", "SystemAsterisk", "SystemQuestion",
                                      "Brevant_DoneProcessing"};
    return sndPlaySoundA(events[kind > 0 && kind < std::ssize(events) ? kind : 0], SND_ASYNC);
}
