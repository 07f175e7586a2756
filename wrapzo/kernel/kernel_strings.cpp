#include "kernel/kernel_strings.h"

#include "kernel/portable/text_sink.h"
#include "kernel/startup.h"
#include "wrapzo/language.h"

#include <array>

namespace wrapzo {
namespace {

constexpr UINT first_id = 4000;
constexpr UINT last_id = 4433;

std::array<const char*, last_id - first_id + 1> texts_by_id;

} // namespace

const char* kernel_text(Text id)
{
    return or_empty(BvGetString2(kernel_state().language, static_cast<UINT>(id)));
}

HRESULT add_kernel_strings(HBVLANG language)
{
    for (const auto table : {error_texts, interface_texts}) {
        for (const NumberedText& row : table)
            texts_by_id[row.id - first_id] = row.text;
    }
    return BvLang_AddStringTable(language, texts_by_id.data(), texts_by_id.size(), first_id);
}

} // namespace wrapzo
