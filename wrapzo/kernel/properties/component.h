// The file input/output component. It is not part of wrapzo, which knows only the methods that it calls:
// their places in the interfaces' tables, and their arguments.
#pragma once

#include "kernel/encoding.h"
#include "wrapzo/file_properties.h"

#include <utility>

namespace wrapzo {

// A method by its slot and its signature, `this` left out. Texts are UTF-16, and `void**` receives an object.
template <typename... Arguments>
struct Method {
    int slot;
};

struct StreamRecord {
    DWORD unused_first;
    BYTE* format;
    DWORD format_capacity;
    DWORD format_needed;
    BYTE* video;
    DWORD video_capacity;
    DWORD video_needed;
    DWORD length_low; // in samples or frames
    DWORD length_high;
    DWORD unused_last[2];
};

// Where the rates lie in the record's buffers: 32 bits in the format, a double in the video buffer.
constexpr DWORD sample_rate_offset = 4;
constexpr DWORD frame_rate_offset = 16;

enum StreamKind : DWORD { audio_stream = 1, video_stream = 2, midi_stream = 4, untitled_stream = 8 };

struct TempoRecord {
    DWORD flags;
    DWORD root_note; // in the low byte
    DWORD unused2;
    DWORD beats;
    DWORD unused4;
    float tempo;
};

struct PlugInRecord {
    DWORD size;
    DWORD unused;
    GUID first_guid;
    GUID key;
    GUID third_guid;
    wchar_t module_path[MAX_PATH];
    GUID last_guids[3];
};

// A summary stream is such a header with the number of items, then for each item one with its size, and its text.
struct SummaryHeader {
    DWORD unused[2];
    DWORD count;
};

static_assert(sizeof(StreamRecord) == 44 && sizeof(TempoRecord) == 24 && sizeof(PlugInRecord) == 624);

namespace unknown {
constexpr Method<const GUID*, void**> query_interface{0};
constexpr Method<> release{2};
} // namespace unknown

namespace file_manager {
constexpr Method<HANDLE, const wchar_t*, DWORD*> identify_open_file{10};
constexpr Method<const wchar_t*, DWORD*> identify_by_name{11};
constexpr Method<void**, DWORD> object_for_id{12};
constexpr Method<void**, DWORD> object_for_id_of_kind_0{13};
constexpr Method<const wchar_t*, void**> open{22};
} // namespace file_manager

namespace reader_finder {
constexpr GUID id = {0x2829E516, 0x9C0E, 0x43AB, {0xBC, 0x4E, 0xDD, 0x04, 0xB7, 0xE3, 0x2D, 0x19}};
constexpr Method<const wchar_t*, IBvReadFileClass**> find{4};
} // namespace reader_finder

namespace catalogue {
constexpr GUID id = {0xE0399841, 0xAA55, 0x11D4, {0xB2, 0x6A, 0x00, 0xA0, 0xD2, 0x18, 0x83, 0x87}};
constexpr Method<void**> enumerate{4};
} // namespace catalogue

namespace enumerator {
constexpr Method<DWORD, PlugInRecord*, DWORD*> next{3};
constexpr Method<> reset{5};
} // namespace enumerator

// Its tests answer with a value other than 0 to allow; they are named after the context that needs just that one.
namespace install_wizard {
constexpr GUID id = {0x1B5F37E1, 0x78F6, 0x11D4, {0xB2, 0x6A, 0x00, 0xA0, 0xD2, 0x18, 0x83, 0x87}};
constexpr Method<> allows_context_3{3};
constexpr Method<> allows_context_1{4};
constexpr Method<> allows_context_2{5};
constexpr Method<HWND, BOOL> run{6};
} // namespace install_wizard

namespace media_file {
constexpr Method<void**> plug_in{3};
constexpr Method<wchar_t*, int, int> type_text{4};
constexpr Method<wchar_t*, int, int, int> stream_text{5};
constexpr Method<wchar_t*, int> path{13};
constexpr Method<LONGLONG*> duration{14};
constexpr Method<int*> stream_count{15};
constexpr Method<StreamRecord*, int, int> stream_record{17};
constexpr Method<int, DWORD*, DWORD*> stream_kind{18};
constexpr Method<void**> streams{22};
} // namespace media_file

namespace file_chain {
constexpr GUID id = {0x807FF000, 0xB08C, 0x4A6D, {0x80, 0x2D, 0x08, 0xBE, 0x24, 0x0C, 0xAF, 0x99}};
constexpr Method<void*, wchar_t*, int> next_name{3};
} // namespace file_chain

namespace media_streams {
constexpr Method<void**> summary{7};
} // namespace media_streams

namespace tempo_source {
constexpr GUID id = {0xF0345341, 0xBAF2, 0x11D4, {0xB2, 0x6A, 0x00, 0xA0, 0xD2, 0x18, 0x83, 0x87}};
constexpr Method<TempoRecord*> read{3};
} // namespace tempo_source

namespace summary_stream {
constexpr Method<void*, DWORD, DWORD*> read{3};
constexpr Method<LONGLONG, DWORD, ULONGLONG*> seek{5};
} // namespace summary_stream

namespace plug_in {
constexpr Method<GUID*> key{6};
constexpr Method<DWORD, DWORD, DWORD, DWORD, wchar_t*, int> name{10};
} // namespace plug_in

// Calls a method of an object; E_POINTER when there is no object.
template <typename... Arguments>
HRESULT call(void* object, Method<Arguments...> method, std::type_identity_t<Arguments>... arguments)
{
    using Function = HRESULT WINAPI(void*, Arguments...);
    return object ? (*static_cast<Function***>(object))[method.slot](object, arguments...) : E_POINTER;
}

// Holds one reference to an object, or none.
class Reference {
public:
    explicit Reference(void* object = nullptr) : object_(object) {}
    Reference(Reference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Reference& operator=(Reference&&) = delete;
    ~Reference() { call(object_, unknown::release); }

    operator void*() const { return object_; }

    // For the call that fills an empty reference.
    void** out() { return &object_; }

private:
    void* object_;
};

// The object that a method hands out through its last argument; empty when it does not.
template <typename... Arguments, typename... Given>
Reference obtain(void* object, Method<Arguments...> method, Given... arguments)
{
    Reference result;
    call(object, method, arguments..., result.out());
    return result;
}

// A file's name as the component wants it.
struct WideName {
    explicit WideName(const char* path) { to_wide(text, MAX_PATH, or_empty(path)); }

    wchar_t text[MAX_PATH];
};

// A text that the component writes, with a terminator out of its reach.
struct ReceivedText {
    // The text in the system's code page, valid as long as this record.
    const char* narrowed()
    {
        to_ansi(narrow, sizeof narrow, wide);
        return narrow;
    }

    wchar_t wide[MAX_PATH + 1] = {};
    char narrow[MAX_PATH];
};

} // namespace wrapzo
