#include "kernel/properties/description.h"

#include "kernel/files.h"
#include "kernel/list.h"
#include "kernel/messages.h"
#include "wrapzo/drawing.h"
#include "wrapzo/paths.h"

#include <algorithm>
#include <shellapi.h>

namespace wrapzo {
namespace {

constexpr int date_chars = 80;

void add_unless_empty(HWND edit, Text format, const char* text)
{
    if (*text != '\0')
        add_line(edit, format, text);
}

void describe_type(HWND edit, const char* path, void* file)
{
    ReceivedText own_type;
    SHFILEINFOA shell = {};
    if (file)
        call(file, media_file::type_text, own_type.wide, MAX_PATH, 1);
    else if (*path != '\0')
        SHGetFileInfoA(path, 0, &shell, sizeof shell, SHGFI_TYPENAME);
    add_unless_empty(edit, Text::file_type, file ? own_type.narrowed() : shell.szTypeName);
}

void describe_location(HWND edit, const char* path)
{
    char folder[MAX_PATH] = "";
    BvGetPathNameFromFilePath(path, folder, sizeof folder);
    BvRemoveSlashFromPathNameEnd(folder, sizeof folder);
    add_unless_empty(edit, Text::location, folder);
}

void describe_time(HWND edit, Text format, const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME fields;
    char date[date_chars];
    char clock[date_chars];
    if (FileTimeToLocalFileTime(&time, &local) && FileTimeToSystemTime(&local, &fields) &&
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &fields, nullptr, date, sizeof date) &&
        GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &fields, nullptr, clock, sizeof clock))
        add_line(edit, format, date, clock);
}

void describe_size_and_times(HWND edit, const char* path)
{
    WIN32_FIND_DATAA entry;
    if (!find_first(path, entry))
        return;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return describe_time(edit, Text::created, entry.ftCreationTime);
    char size[size_text_chars];
    BvGetByteSizeText(LONGLONG{entry.nFileSizeHigh} << 32 | entry.nFileSizeLow, size);
    add_line(edit, Text::file_size, size);
    describe_time(edit, Text::created, entry.ftCreationTime);
    describe_time(edit, Text::modified, entry.ftLastWriteTime);
    describe_time(edit, Text::accessed, entry.ftLastAccessTime);
}

void describe_attributes(HWND edit, const char* path)
{
    constexpr std::pair<DWORD, Text> names[] = {
        {FILE_ATTRIBUTE_READONLY, Text::read_only},     {FILE_ATTRIBUTE_HIDDEN, Text::hidden},
        {FILE_ATTRIBUTE_ARCHIVE, Text::archive},        {FILE_ATTRIBUTE_SYSTEM, Text::system},
        {FILE_ATTRIBUTE_DIRECTORY, Text::subdirectory},
    };
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes == 0)
        return add_line(edit, Text::no_attributes);
    FixedText<MAX_PATH> list;
    for (const auto& [attribute, name] : names) {
        if (attributes & attribute)
            list.append(kernel_text(name));
    }
    add_unless_empty(edit, Text::attributes, list.c_str());
}

bool read_header(void* stream, SummaryHeader& header)
{
    DWORD read = 0;
    return SUCCEEDED(call(stream, summary_stream::read, &header, sizeof header, &read)) && read == sizeof header;
}

// The counts and texts come from the media file, so nothing is trusted beyond the bytes that were really read.
void describe_summary(HWND edit, void* streams)
{
    const Reference stream = obtain(streams, media_streams::summary);
    SummaryHeader header;
    if (FAILED(call(stream, summary_stream::seek, 0, STREAM_SEEK_SET, nullptr)) || !read_header(stream, header))
        return;
    SummaryHeader item;
    for (DWORD index = 0; index < header.count && read_header(stream, item); ++index) {
        const Block<wchar_t> wide = allocate<wchar_t>(item.count / sizeof(wchar_t) + 1);
        DWORD read = 0;
        if (!wide || FAILED(call(stream, summary_stream::read, wide.get(), item.count, &read)))
            return;
        if (read > item.count)
            continue;
        char text[message_chars];
        to_ansi(text, sizeof text, {wide.get(), wcsnlen(wide.get(), read / sizeof(wchar_t))});
        BvMEditPrintF(edit, index == 0 ? kernel_text(Text::summary) : further_line, text);
    }
}

int WINAPI compare_names(const void* name, const void* other)
{
    return lstrcmpiA(static_cast<const char*>(name), static_cast<const char*>(other));
}

// Notes a name; false when it has been seen before.
bool is_new(HBVLIST seen, const char* name)
{
    return BvList_FindItemRange(seen, 0, -1, name, compare_names) < 0 &&
           SUCCEEDED(BvList_AllocAndInsertItem(seen, name, lstrlenA(name) + 1, -1, nullptr));
}

ReceivedText next_in_chain(void* file)
{
    ReceivedText name;
    call(obtain(file, unknown::query_interface, &file_chain::id), file_chain::next_name, file, name.wide, MAX_PATH);
    return name;
}

void describe_chain(HWND edit, const char* path, void* file, IBvFileIOManager* manager)
{
    HBVLIST names = nullptr;
    if (FAILED(BvList_CreateExZ(&names, 0, 0, 0, BV_LIST_POINTERS, 0, 0, 0)))
        return;
    const OwnedList seen(names);
    is_new(names, path);
    const char* format = "\r\nFile Chain:\t%s";
    for (ReceivedText name = next_in_chain(file); *name.narrowed() != '\0' && is_new(names, name.narrow);) {
        BvMEditPrintF(edit, std::exchange(format, further_line), name.narrow);
        name = next_in_chain(obtain(manager, file_manager::open, name.wide));
    }
}

bool find_in_catalogue(IBvFileIOManager* manager, const GUID& key, ReceivedText& module_path)
{
    const Reference records = obtain(obtain(manager, unknown::query_interface, &catalogue::id), catalogue::enumerate);
    if (call(records, enumerator::reset) != S_OK)
        return false;
    PlugInRecord record = {sizeof record};
    for (DWORD fetched = 0; call(records, enumerator::next, 1, &record, &fetched) == S_OK;) {
        if (record.key == key) {
            std::ranges::copy(record.module_path, module_path.wide);
            return true;
        }
    }
    return false;
}

void describe_plug_in(HWND edit, void* reader, IBvFileIOManager* manager)
{
    GUID key = {};
    ReceivedText name;
    if (SUCCEEDED(call(reader, plug_in::key, &key)) && find_in_catalogue(manager, key, name))
        add_line(edit, Text::plug_in, BvGetFileNamePtrA(name.narrowed()));
    else if (SUCCEEDED(call(reader, plug_in::name, 0, 0, 0, 0, name.wide, MAX_PATH)))
        add_line(edit, Text::plug_in, name.narrowed());
}

} // namespace

void describe_file(HWND edit, const tPBVFILEPROPINFO& info)
{
    Path path(or_empty(info.path));
    Reference file(info.file);
    if (!file && path.length() > 0)
        call(info.manager, file_manager::open, WideName(path.c_str()).text, file.out());
    const Reference reader = obtain(file, media_file::plug_in);
    const Reference streams = obtain(file, media_file::streams);
    const Reference tempo_reader = obtain(streams, unknown::query_interface, &tempo_source::id);
    TempoRecord tempo = {};
    const bool has_tempo = call(tempo_reader, tempo_source::read, &tempo) == S_OK;

    BvMEditPrintF(edit, nullptr);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(BvGetUIFont(BV_FONT_FIXED)), TRUE);
    if (ReceivedText own_path; path.length() == 0 && SUCCEEDED(call(file, media_file::path, own_path.wide, MAX_PATH)))
        path.append(own_path.narrowed());
    if (path.length() > 0)
        add_line(edit, Text::file_name, BvGetFileNamePtrA(path.c_str()));
    describe_type(edit, path.c_str(), file);
    describe_location(edit, path.c_str());
    describe_size_and_times(edit, path.c_str());
    describe_attributes(edit, path.c_str());
    describe_streams(edit, file, has_tempo ? &tempo : nullptr);
    describe_summary(edit, streams);
    describe_chain(edit, path.c_str(), file, info.manager);
    describe_plug_in(edit, reader, info.manager);
}

} // namespace wrapzo
