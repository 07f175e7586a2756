// The picture at the top of the wizard's pages.
#pragma once

#include "kernel/handles.h"

#include <string>

namespace wrapzo {

class Banner {
public:
    // Loads a PNG file of any pixel type or, when the path is empty or that fails, the built-in picture.
    bool load(HBVLANG language, const std::string& path);

    // Draws it centred in a client area of this width.
    void draw(HDC dc, int client_width) const;

    int height() const { return size_.cy; }

private:
    bool load_png(HBVLANG language, const char* name, DWORD flags);

    OwnedGdi<HBITMAP> bitmap_;
    SIZE size_{};
};

} // namespace wrapzo
