// The input is a dialog template.
#include "kernel/portable/template_reader.h"

#include <cstdlib>

using namespace wrapzo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TemplateReader reader({data, size});
    const std::optional<TemplateDialog> dialog = reader.read_dialog();
    if (!dialog)
        return 0;

    // BvMapDialogTemplate sizes its block on the promise that the texts and data lie apart within the template.
    const std::uint8_t* free_from = data;
    const auto expect_in_order = [&](std::initializer_list<std::span<const std::uint8_t>> parts) {
        for (const auto part : parts) {
            if (part.empty())
                continue;
            if (part.data() < free_from || part.data() + part.size() > data + size)
                std::abort();
            free_from = part.data() + part.size();
        }
    };
    expect_in_order(
        {dialog->menu.utf16, dialog->window.window_class.utf16, dialog->window.text.utf16, dialog->font.face.utf16});
    for (int index = 0; index < dialog->item_count; ++index) {
        const std::optional<TemplateItem> item = reader.read_item();
        if (!item)
            break;
        expect_in_order({item->window.window_class.utf16, item->window.text.utf16, item->data});
    }
    return 0;
}
