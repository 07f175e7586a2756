#include "payload/bitmap_file.h"
#include "payload/plan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vemsetup;
    constexpr std::uint32_t directive_group = 2;
    auto payload = PayloadLoad({data, size});
    if (!payload)
        return 0;

    for (int index = 0; index < PayloadCountInGroup(*payload, any_group); ++index) {
        const auto entry = PayloadReadEntry(*payload, index);
        if (!entry)
            continue;
        if (entry->bytes.size() != payload->entries[index].size)
            std::abort();
        parse_bitmap_file(entry->bytes);
        read_shortcut(*payload, index);
    }
    RequiredSpace(*payload, directive_group);

    // No mutation keeps the container's checksum, and the checks behind it are to be reached too.
    payload->checked = {};
    payload->crc = 0;
    validate_payload(*payload, directive_group, [](auto, auto) {});
    return 0;
}
