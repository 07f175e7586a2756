// The pictures on the main window, in a grid of three by three slots.
#pragma once

#include <windows.h>

namespace vemsetup {

enum class Slot { centre, top, top_right, right, bottom_right, bottom, bottom_left, left, top_left };

struct SlotLayout {
    SIZE margin{};
    bool full_width = false;
    bool full_height = false;
    bool tiled = false; // only for the centre: repeat over the whole window
};

// Puts a BMP entry of the payload into a slot. False when it is missing or damaged.
bool LoadSlotBitmap(int index, Slot slot, SlotLayout layout);

// Where in a window of size `client` a slot draws a picture.
RECT slot_rectangle(Slot slot, SlotLayout layout, SIZE picture, SIZE client);

void paint_backdrop(HDC context, SIZE client);

// Empties all slots.
void free_backdrop();

} // namespace vemsetup
