#include "wizard/backdrop.h"

#include "install/installation.h"
#include "payload/bitmap_file.h"

#include <array>

namespace vemsetup {
namespace {

enum class Align { start, middle, end };

struct Picture {
    HBITMAP bitmap = nullptr;
    HDC context = nullptr;
    SIZE size{};
    SlotLayout layout;
};

// Across and down, by slot.
constexpr std::array<std::pair<Align, Align>, 9> alignments = {{
    {Align::middle, Align::middle},
    {Align::middle, Align::start},
    {Align::end, Align::start},
    {Align::end, Align::middle},
    {Align::end, Align::end},
    {Align::middle, Align::end},
    {Align::start, Align::end},
    {Align::start, Align::middle},
    {Align::start, Align::start},
}};

// Corners cover edges, and edges the centre.
constexpr std::array paint_order = {Slot::centre,    Slot::top,          Slot::right,       Slot::bottom,  Slot::left,
                                    Slot::top_right, Slot::bottom_right, Slot::bottom_left, Slot::top_left};

std::array<Picture, alignments.size()> pictures;

LONG aligned(Align align, LONG room, LONG length, LONG margin)
{
    if (align == Align::middle)
        return room / 2 - length / 2;
    return align == Align::start ? margin : room - margin - length;
}

void release(Picture& picture)
{
    if (picture.context)
        DeleteDC(picture.context);
    if (picture.bitmap)
        DeleteObject(picture.bitmap);
    picture = {};
}

void draw(HDC context, const Picture& picture, const RECT& place)
{
    const SIZE size{place.right - place.left, place.bottom - place.top};
    if (size.cx == picture.size.cx && size.cy == picture.size.cy) {
        BitBlt(context, place.left, place.top, size.cx, size.cy, picture.context, 0, 0, SRCCOPY);
        return;
    }
    SetStretchBltMode(context, COLORONCOLOR);
    StretchBlt(context, place.left, place.top, size.cx, size.cy, picture.context, 0, 0, picture.size.cx,
               picture.size.cy, SRCCOPY);
}

void tile(HDC context, const Picture& picture, SIZE client)
{
    for (LONG y = 0; y < client.cy; y += picture.size.cy) {
        for (LONG x = 0; x < client.cx; x += picture.size.cx)
            draw(context, picture, {x, y, x + picture.size.cx, y + picture.size.cy});
    }
}

} // namespace

bool LoadSlotBitmap(int index, Slot slot, SlotLayout layout)
{
    const auto data = PayloadReadEntry(installation.payload, index);
    const auto file = data ? parse_bitmap_file(data->bytes) : std::nullopt;
    if (!file)
        return false;

    // In the file the header is not aligned as Windows expects.
    const std::vector<std::uint8_t> header(file->info.begin(), file->info.end());
    const auto* info = reinterpret_cast<const BITMAPINFO*>(header.data());
    Picture& picture = pictures[static_cast<std::size_t>(slot)];
    release(picture);
    const HDC screen = GetDC(nullptr);
    picture = {.bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, file->pixels.data(), info, DIB_RGB_COLORS),
               .context = CreateCompatibleDC(screen),
               .size = {info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight)},
               .layout = layout};
    ReleaseDC(nullptr, screen);
    if (picture.bitmap && picture.context && SelectObject(picture.context, picture.bitmap))
        return true;
    release(picture);
    return false;
}

RECT slot_rectangle(Slot slot, SlotLayout layout, SIZE picture, SIZE client)
{
    const auto [across, down] = alignments[static_cast<std::size_t>(slot)];
    const LONG x = layout.full_width ? 0 : aligned(across, client.cx, picture.cx, layout.margin.cx);
    const LONG y = layout.full_height ? 0 : aligned(down, client.cy, picture.cy, layout.margin.cy);
    return {x, y, layout.full_width ? client.cx : x + picture.cx, layout.full_height ? client.cy : y + picture.cy};
}

void paint_backdrop(HDC context, SIZE client)
{
    for (const Slot slot : paint_order) {
        const Picture& picture = pictures[static_cast<std::size_t>(slot)];
        if (!picture.context)
            continue;
        if (slot == Slot::centre && picture.layout.tiled)
            tile(context, picture, client);
        else
            draw(context, picture, slot_rectangle(slot, picture.layout, picture.size, client));
    }
}

void free_backdrop()
{
    for (Picture& picture : pictures)
        release(picture);
}

} // namespace vemsetup
