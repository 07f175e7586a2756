#include "kernel/portable/template_reader.h"

namespace wrapzo {
namespace {

constexpr std::uint32_t style_with_font = 0x40;
constexpr std::size_t word_bytes = 2;
constexpr std::size_t item_alignment = 4;

} // namespace

std::span<const std::uint8_t> TemplateReader::take(std::size_t count)
{
    overrun_ = overrun_ || count > bytes_.size() - position_;
    if (overrun_)
        return {};
    position_ += count;
    return bytes_.subspan(position_ - count, count);
}

std::uint16_t TemplateReader::word()
{
    const auto bytes = take(word_bytes);
    return bytes.empty() ? 0 : static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t TemplateReader::double_word()
{
    const std::uint32_t low = word();
    return low | std::uint32_t{word()} << 16;
}

TemplateName TemplateReader::text()
{
    const std::size_t start = position_;
    std::size_t length = 0;
    while (word() != 0)
        length += word_bytes;
    return {0, bytes_.subspan(start, length)};
}

TemplateName TemplateReader::name()
{
    const std::size_t start = position_;
    if (word() == template_number_mark)
        return {word(), {}};
    position_ = start;
    return text();
}

TemplateFont TemplateReader::font()
{
    TemplateFont result;
    result.point_size = word();
    if (extended_) {
        result.weight = word();
        const std::uint16_t italic_and_charset = word();
        result.italic = italic_and_charset & 0xFF;
        result.charset = italic_and_charset >> 8;
    }
    result.face = text();
    return result;
}

void TemplateReader::read_styles(TemplateWindow& window)
{
    if (extended_) {
        window.help_id = double_word();
        window.extended_style = double_word();
        window.style = double_word();
    } else {
        window.style = double_word();
        window.extended_style = double_word();
    }
}

void TemplateReader::read_rectangle(TemplateWindow& window)
{
    for (std::int16_t* const field : {&window.x, &window.y, &window.width, &window.height})
        *field = static_cast<std::int16_t>(word());
}

std::optional<TemplateDialog> TemplateReader::read_dialog()
{
    extended_ = double_word() == extended_template_mark;
    if (!extended_)
        position_ = 0;
    TemplateDialog dialog;
    read_styles(dialog.window);
    dialog.item_count = word();
    read_rectangle(dialog.window);
    dialog.menu = name();
    dialog.window.window_class = name();
    dialog.window.text = text();
    if (dialog.window.style & style_with_font)
        dialog.font = font();
    return overrun_ ? std::nullopt : std::optional(dialog);
}

std::optional<TemplateItem> TemplateReader::read_item()
{
    take((item_alignment - position_ % item_alignment) % item_alignment);
    TemplateItem item;
    read_styles(item.window);
    read_rectangle(item.window);
    item.id = extended_ ? double_word() : word();
    item.window.window_class = name();
    item.window.text = name();

    // In the plain form the count of the creation data includes itself.
    const std::size_t count = word();
    item.data = take(extended_ || count < word_bytes ? count : count - word_bytes);
    return overrun_ ? std::nullopt : std::optional(item);
}

} // namespace wrapzo
