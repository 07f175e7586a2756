// The window's menus.
#pragma once

#include "win32/layout.h"
#include "win32/menu_bar.h"

namespace vorezov {

// `ui` must outlive the items.
std::vector<MenuItem> make_menus(const Bindings& ui, Handler show_help, Handler show_about);

} // namespace vorezov
