// The PNG loader. The chunks' checksums are made right first, or hardly any input would get past them.

#include "imaging/png_reader.h"
#include "tests/support/imaging/image.h"

#include <png.h>
#include <zlib.h>

namespace {

void mend_checksums(std::vector<BYTE>& file)
{
    constexpr std::size_t signature = 8, field = 4;
    for (std::size_t chunk = signature; chunk + 3 * field <= file.size();) {
        const std::size_t checked = field + png_get_uint_32(&file[chunk]), checksum = chunk + field + checked;
        if (checksum + field > file.size())
            return;
        png_save_uint_32(&file[checksum], crc32(0, &file[chunk + field], checked));
        chunk = checksum + field;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> file(data, data + size);
    mend_checksums(file);
    BITMAPINFOHEADER* dib = nullptr;
    if (SUCCEEDED(wrapzo::imaging::decode_png(file, dib)))
        wrapzo::test::Image(BV_PIXEL_RGBA32, 5, 5).copy_from(wrapzo::test::Image(dib), 3);
    return 0;
}
