// Dialog templates from and to the plain records of wrapzo/dialogs.h.
#include "wrapzo/dialogs.h"

#include "kernel/encoding.h"
#include "kernel/handles.h"
#include "kernel/portable/template_reader.h"
#include "wrapzo/language.h"
#include "wrapzo/resources.h"

#include <algorithm>
#include <cstring>
#include <utility>

static_assert(sizeof(BVDIALOG) == 36 && sizeof(BVDIALOGITEM) == 28);
static_assert(sizeof(BVDIALOGEX) == 48 && sizeof(BVDIALOGITEMEX) == 40);

namespace wrapzo {
namespace {

constexpr WORD most_items = 256;
constexpr WORD default_point_size = 8;
constexpr const char* default_face = "MS Sans Serif";

BVDIALOGEX extended(const BVDIALOG& plain)
{
    return {0,
            plain.extended_style,
            plain.style,
            plain.item_count,
            plain.x,
            plain.y,
            plain.width,
            plain.height,
            MAKEINTRESOURCEA(plain.menu),
            MAKEINTRESOURCEA(plain.window_class),
            plain.title,
            plain.point_size,
            0,
            0,
            0,
            plain.face};
}

BVDIALOGITEMEX extended(const BVDIALOGITEM& plain)
{
    return {0,        plain.extended_style, plain.style, plain.x, plain.y, plain.width, plain.height,
            plain.id, plain.window_class,   plain.text};
}

template <typename Record>
const Record& extended(const Record& record)
{
    return record;
}

// Writes into zeroed memory, or without any just counts the bytes.
class TemplateWriter {
public:
    TemplateWriter(HBVLANG language, bool is_extended, void* memory)
        : language_(language), extended_(is_extended), memory_(static_cast<BYTE*>(memory))
    {}

    template <typename Item>
    DWORD write(const BVDIALOGEX& dialog, const Item* items)
    {
        const WORD count = std::min(dialog.item_count, most_items);
        header(dialog, count);
        for (const Item& each : std::span(items, count))
            item(extended(each));
        return size_;
    }

private:
    void bytes(const void* data, std::size_t count)
    {
        if (memory_ && count > 0)
            std::memcpy(memory_ + size_, data, count);
        size_ += count;
    }

    template <typename... Fields>
    void put(Fields... fields)
    {
        (bytes(&fields, sizeof fields), ...);
    }

    void text(const char* source)
    {
        if (source && IS_INTRESOURCE(source))
            source = BvGetString2(language_, reinterpret_cast<UINT_PTR>(source));
        const int chars = wide_length(or_empty(source)) + 1;
        if (memory_)
            to_wide(reinterpret_cast<wchar_t*>(memory_ + size_), chars, or_empty(source));
        size_ += chars * sizeof(wchar_t);
    }

    void name(const char* source)
    {
        if (source && IS_INTRESOURCE(source))
            put(template_number_mark, LOWORD(source));
        else
            text(source);
    }

    template <typename Record>
    void styles(const Record& record)
    {
        if (extended_)
            put(record.help_id, record.extended_style, record.style);
        else
            put(record.style, record.extended_style);
    }

    void font(const BVDIALOGEX& dialog)
    {
        const TemplateFont usual;
        put(dialog.face ? dialog.point_size : default_point_size);
        if (extended_ && dialog.face)
            put(dialog.weight, dialog.italic, dialog.charset);
        else if (extended_)
            put(usual.weight, usual.italic, usual.charset);
        text(dialog.face ? dialog.face : default_face);
    }

    void header(const BVDIALOGEX& dialog, WORD count)
    {
        if (extended_)
            put(extended_template_mark);
        styles(dialog);
        put(count, dialog.x, dialog.y, dialog.width, dialog.height);
        name(dialog.menu);
        name(dialog.window_class);
        text(dialog.title);
        if (dialog.style & DS_SETFONT)
            font(dialog);
    }

    void item(const BVDIALOGITEMEX& record)
    {
        size_ += -size_ % sizeof(DWORD);
        styles(record);
        put(record.x, record.y, record.width, record.height, LOWORD(record.id));
        if (extended_)
            put(WORD{0});
        name(record.window_class);
        text(record.text);
        const WORD data_bytes = record.data ? record.data_bytes : 0;
        put(data_bytes);
        bytes(record.data, data_bytes);
    }

    HBVLANG language_;
    bool extended_;
    BYTE* memory_;
    DWORD size_ = 0;
};

template <typename Item>
DLGTEMPLATE* create_template(HBVLANG language, const BVDIALOGEX& dialog, const Item* items, DWORD* size)
{
    constexpr bool is_extended = std::is_same_v<Item, BVDIALOGITEMEX>;
    void* const memory = GlobalAlloc(GPTR, TemplateWriter(language, is_extended, nullptr).write(dialog, items));
    store_optional(size, memory ? TemplateWriter(language, is_extended, memory).write(dialog, items) : 0);
    return static_cast<DLGTEMPLATE*>(memory);
}

// Fills records from a template, and keeps their texts and data in the space behind them.
class TemplateMapper {
public:
    explicit TemplateMapper(std::span<char> space) : space_(space) {}

    void map(BVDIALOGEX& record, const TemplateDialog& dialog)
    {
        map_window(record, dialog.window);
        record.item_count = dialog.item_count;
        record.menu = keep(dialog.menu);
        record.title = keep(dialog.window.text);
        record.point_size = dialog.font.point_size;
        record.weight = dialog.font.weight;
        record.italic = dialog.font.italic;
        record.charset = dialog.font.charset;
        record.face = keep(dialog.font.face);
        if (record.face && record.point_size == default_point_size && std::strcmp(record.face, default_face) == 0)
            record.face = nullptr;
    }

    void map(BVDIALOGITEMEX& record, const TemplateItem& item)
    {
        map_window(record, item.window);
        record.id = item.id;
        record.text = keep(item.window.text);
        record.data_bytes = static_cast<WORD>(item.data.size());
        if (!item.data.empty())
            record.data = std::memcpy(take(item.data.size()), item.data.data(), item.data.size());
    }

private:
    template <typename Record>
    void map_window(Record& record, const TemplateWindow& window)
    {
        record.help_id = window.help_id;
        record.extended_style = window.extended_style;
        record.style = window.style;
        record.x = window.x;
        record.y = window.y;
        record.width = window.width;
        record.height = window.height;
        record.window_class = keep(window.window_class);
    }

    char* take(std::size_t bytes) { return std::exchange(space_, space_.subspan(bytes)).data(); }

    const char* keep(const TemplateName& name)
    {
        if (name.utf16.empty())
            return MAKEINTRESOURCEA(name.number);
        const std::wstring_view text(reinterpret_cast<const wchar_t*>(name.utf16.data()),
                                     name.utf16.size() / sizeof(wchar_t));
        return take(to_ansi(space_.data(), space_.size(), text) + 1);
    }

    std::span<char> space_;
};

} // namespace
} // namespace wrapzo

using namespace wrapzo;

DLGTEMPLATE* WINAPI BvCreateDialogTemplate(HBVLANG language, const BVDIALOG* dialog, const BVDIALOGITEM* items)
{
    return create_template(language, extended(*dialog), items, nullptr);
}

DLGTEMPLATE* WINAPI BvCreateDialogTemplateEx(HBVLANG language, const BVDIALOGEX* dialog, const BVDIALOGITEMEX* items,
                                             DWORD* size)
{
    return create_template(language, *dialog, items, size);
}

DWORD WINAPI BvDialogTemplateFromRCID(HBVLANG language, LPCSTR name, const DLGTEMPLATE** out)
{
    DWORD size = 0;
    *out = static_cast<const DLGTEMPLATE*>(BvLoadResourceCustom(language, name, RT_DIALOG, &size));
    return size;
}

DWORD WINAPI BvMapDialogTemplate(const DLGTEMPLATE* dialog, DWORD bytes, BVDIALOGEX** out)
{
    store_optional(out, nullptr);
    if (!dialog || !out || bytes > MAXLONG / 4)
        return 0;
    TemplateReader reader({reinterpret_cast<const BYTE*>(dialog), bytes});
    const std::optional<TemplateDialog> header = reader.read_dialog();
    if (!header)
        return 0;

    // No text grows to more than twice its size when it is converted.
    const DWORD record_bytes = sizeof(BVDIALOGEX) + header->item_count * sizeof(BVDIALOGITEMEX);
    Owned<BVDIALOGEX*, GlobalFree> records(static_cast<BVDIALOGEX*>(GlobalAlloc(GPTR, record_bytes + 2 * bytes)));
    if (!records)
        return 0;
    TemplateMapper mapper({reinterpret_cast<char*>(records.get()) + record_bytes, 2 * bytes});
    mapper.map(*records, *header);
    for (BVDIALOGITEMEX& record : std::span(reinterpret_cast<BVDIALOGITEMEX*>(records.get() + 1), header->item_count)) {
        const std::optional<TemplateItem> item = reader.read_item();
        if (!item)
            return 0;
        mapper.map(record, *item);
    }
    *out = records.release();
    return record_bytes;
}
