// Reads the system's dialog templates, plain and extended, without trusting them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace wrapzo {

// A template names things by number or by text.
struct TemplateName {
    std::uint16_t number = 0;
    std::span<const std::uint8_t> utf16; // without the terminator
};

// What the dialog and its items have in common.
struct TemplateWindow {
    std::uint32_t help_id = 0;
    std::uint32_t extended_style = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    TemplateName window_class;
    TemplateName text;
};

// The defaults are what a plain template, which has no such fields, stands for.
struct TemplateFont {
    std::uint16_t point_size = 0;
    std::uint16_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t charset = 1;
    TemplateName face;
};

struct TemplateDialog {
    TemplateWindow window;
    std::uint16_t item_count = 0;
    TemplateName menu;
    TemplateFont font;
};

struct TemplateItem {
    TemplateWindow window;
    std::uint32_t id = 0;
    std::span<const std::uint8_t> data;
};

constexpr std::uint32_t extended_template_mark = 0xFFFF0001;
constexpr std::uint16_t template_number_mark = 0xFFFF;

// Read the dialog, then each of its items. They give nothing when the bytes end too soon.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<TemplateDialog> read_dialog();
    std::optional<TemplateItem> read_item();

private:
    std::span<const std::uint8_t> take(std::size_t count);
    std::uint16_t word();
    std::uint32_t double_word();
    TemplateName text();
    TemplateName name();
    TemplateFont font();
    void read_styles(TemplateWindow& window);
    void read_rectangle(TemplateWindow& window);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool extended_ = false;
    bool overrun_ = false;
};

} // namespace wrapzo
