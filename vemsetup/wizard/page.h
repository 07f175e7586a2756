// The life of a page: a modeless dialog that slides in over the main window and out again. One exists at a time.
#pragma once

#include "wizard/wizard.h"

#include <vector>

namespace vemsetup {

// The way that a page moves.
enum class Slide { left = -1, none = 0, right = 1 };

struct PageKind {
    int resource;
    int first_focus;
    void (*pressed)(int control);
    bool can_be_closed = true;
};

// Creates the page, still hidden, with its title and message. False when Windows refuses.
bool create_page(const PageKind& kind, const std::string& message);

// Brings the created page to the middle of the screen and activates it. Answers result::handled, or ends the setup when
// the main window has been closed meanwhile.
int SlideIn(Slide direction);

// Slides the page out of the screen and destroys it.
void ClosePage(Slide direction);

// The positions through which a page moves on its way from `from` to `to`, both ends excluded.
std::vector<int> slide_positions(int from, int to);

// Gives a message to the current page's keyboard handling, or else to its window.
void route_message(MSG& message);

} // namespace vemsetup
