#include "win32/menu_bar.h"

#include "win32/encoding.h"

namespace vorezov {
namespace {

// Above the identifiers of the dialog keys and of the controls.
constexpr UINT first_item_id = 1000;

std::string name_of(Shortcut shortcut)
{
    const std::string key = shortcut.key == VK_DELETE ? "Del"
                            : shortcut.key >= VK_F1   ? "F" + std::to_string(shortcut.key - VK_F1 + 1)
                                                      : std::string(1, static_cast<char>(shortcut.key));
    return std::string(shortcut.modifiers & FSHIFT ? "Shift+" : "") + (shortcut.modifiers & FCONTROL ? "Ctrl+" : "") +
           key;
}

bool edits_text(const MSG& message)
{
    if (message.message != WM_KEYDOWN || !is_editable(message.hwnd))
        return false;
    const WPARAM key = message.wParam;
    return key == VK_DELETE || key == 'A' || key == 'C' || key == 'X';
}

} // namespace

MenuBar::MenuBar(HWND window, const Language& language, std::vector<MenuItem> menus)
    : window_(window), language_(language), menus_(std::move(menus))
{
    std::vector<ACCEL> shortcuts;
    number(menus_, shortcuts);
    shortcuts_ = CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
}

MenuBar::~MenuBar()
{
    DestroyAcceleratorTable(shortcuts_);
}

void MenuBar::number(const std::vector<MenuItem>& items, std::vector<ACCEL>& shortcuts)
{
    for (const MenuItem& item : items) {
        numbered_.push_back(&item);
        if (item.shortcut.key != 0 && item.on_click)
            shortcuts.push_back({static_cast<BYTE>(FVIRTKEY | item.shortcut.modifiers), item.shortcut.key,
                                 static_cast<WORD>(id_of(item))});
        number(item.items, shortcuts);
    }
}

UINT MenuBar::id_of(const MenuItem& item) const
{
    return first_item_id + (std::ranges::find(numbered_, &item) - numbered_.begin());
}

void MenuBar::fill(HMENU menu, const std::vector<MenuItem>& items) const
{
    for (const MenuItem& item : items) {
        const std::string caption = item.caption.in(language_);
        if (caption.empty() && item.on_click)
            continue;
        std::wstring text = widen(item.shortcut.key != 0 ? caption + "\t" + name_of(item.shortcut) : caption);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU | (caption.empty() ? 0 : MIIM_STRING);
        info.fType = caption.empty() ? MFT_SEPARATOR : item.radio ? MFT_RADIOCHECK : MFT_STRING;
        info.wID = id_of(item);
        info.dwTypeData = text.data();
        if (!item.items.empty()) {
            info.hSubMenu = CreatePopupMenu();
            fill(info.hSubMenu, item.items);
        }
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
    }
}

void MenuBar::refresh()
{
    if (shown_language_ == language_)
        return;
    shown_language_ = language_;
    const HMENU previous = GetMenu(window_);
    const HMENU bar = CreateMenu();
    fill(bar, menus_);
    SetMenu(window_, bar);
    DestroyMenu(previous);
}

void MenuBar::prepare() const
{
    const HMENU bar = GetMenu(window_);
    for (const MenuItem* item : numbered_) {
        if (item->checked)
            CheckMenuItem(bar, id_of(*item), item->checked() ? MF_CHECKED : MF_UNCHECKED);
        if (item->enabled)
            EnableMenuItem(bar, id_of(*item), item->enabled() ? MF_ENABLED : MF_GRAYED);
    }
}

void MenuBar::click(UINT id) const
{
    if (const UINT index = id - first_item_id; index < numbered_.size() && numbered_[index]->on_click)
        numbered_[index]->on_click();
}

bool MenuBar::translate(MSG& message) const
{
    return !edits_text(message) && TranslateAcceleratorW(window_, shortcuts_, &message);
}

} // namespace vorezov
