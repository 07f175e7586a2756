#include "wizard/folder_browser.h"

#include "install/file_system.h"
#include "payload/names.h"
#include "wizard/dialog.h"
#include "wizard/resource_ids.h"

#include <commctrl.h>

namespace vemsetup {
namespace {

constexpr int image_width = 16;
constexpr int folder_image = 0;
constexpr int drive_image = 1;
constexpr COLORREF transparent_colour = RGB(255, 0, 255);
constexpr int scroll_bar_room = 20;

std::string parent_of(const std::string& folder)
{
    return with_backslash(folder_part(without_backslash(folder)));
}

INT_PTR CALLBACK name_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* name = dialog_state<std::string>(dialog, message, lparam);
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        *name = get_text(dialog, IDC_EDIT);
        EndDialog(dialog, LOWORD(wparam));
    }
    return message == WM_INITDIALOG;
}

class Browser {
public:
    Browser(const FolderView& view, const std::string& path)
        : view_(view),
          opened_with_(path),
          path_(path),
          images_(ImageList_LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_FOLDER_IMAGES), image_width, 0,
                                       transparent_colour, IMAGE_BITMAP, LR_CREATEDIBSECTION))
    {}
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    ~Browser() { ImageList_Destroy(images_); }

    const std::string& path() const { return path_; }

    void open(HWND dialog)
    {
        dialog_ = dialog;
        list_ = GetDlgItem(dialog, IDC_BROWSER_LIST);
        SetWindowTextA(dialog, view_.title.c_str());
        if (!view_.show_drives)
            ShowWindow(GetDlgItem(dialog, IDC_BROWSER_DRIVES), SW_HIDE);

        RECT list{};
        GetWindowRect(list_, &list);
        const LVCOLUMNA column{.mask = LVCF_WIDTH, .cx = list.right - list.left - scroll_bar_room};
        ListView_InsertColumn(list_, 0, &column);
        ListView_SetImageList(list_, images_, LVSIL_SMALL);

        std::string folder = path_;
        while (folder.size() > view_.root.size() && !is_folder(folder))
            folder = parent_of(folder);
        enter(folder);
        choose(opened_with_);
        SetFocus(list_);
    }

    void pressed(int control)
    {
        if (control == IDOK || control == IDCANCEL)
            EndDialog(dialog_, control);
        else if (control == IDC_BROWSER_UP && current_.size() > view_.root.size() + 1)
            go_up();
        else if (control == IDC_BROWSER_NEW_FOLDER)
            create_folder();
        else if (control == IDC_BROWSER_DRIVES && view_.root.empty())
            enter("");
    }

    void notified(const NMHDR& notice)
    {
        const int selected = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
        if (notice.hwndFrom != list_ || selected < 0 || selected >= std::ssize(items_))
            return;
        const std::string folder = with_backslash(current_ + items_[selected]);
        if (notice.code == static_cast<UINT>(NM_DBLCLK))
            enter(folder);
        else if (notice.code == static_cast<UINT>(NM_CLICK) || notice.code == static_cast<UINT>(LVN_ITEMCHANGED))
            choose(folder);
    }

private:
    void choose(const std::string& path)
    {
        path_ = path;
        set_text(dialog_, IDC_EDIT, display_form(view_, path_));
    }

    // Lists a folder, or the drives for the empty one, and makes it the choice.
    void enter(const std::string& folder)
    {
        current_ = folder;
        items_.clear();
        ListView_DeleteAllItems(list_);
        for (const std::string& name : current_.empty() ? fixed_drives() : subfolders(current_))
            add_item(name);
        choose(current_);
    }

    // Goes to the parent, and there points out the way to the path that the browser was opened with.
    void go_up()
    {
        enter(parent_of(current_));
        for (int item = 0; item < std::ssize(items_); ++item) {
            if (has_prefix(opened_with_, with_backslash(current_ + items_[item])))
                select(item);
        }
    }

    int add_item(std::string name)
    {
        const LVITEMA item{.mask = LVIF_TEXT | LVIF_IMAGE,
                           .iItem = static_cast<int>(items_.size()),
                           .pszText = name.data(),
                           .iImage = current_.empty() ? drive_image : folder_image};
        ListView_InsertItem(list_, &item);
        items_.push_back(std::move(name));
        return item.iItem;
    }

    void select(int item)
    {
        ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, item, FALSE);
    }

    void create_folder()
    {
        constexpr char caption[] = "Create New Folder";
        if (current_.empty()) {
            MessageBoxA(dialog_, "You must select a drive first!", caption, MB_ICONINFORMATION);
            return;
        }
        std::string name;
        if (run_dialog(dialog_, IDD_NEW_FOLDER, name_procedure, &name) != IDOK)
            return;
        if (CreateDirectoryA((current_ + name).c_str(), nullptr))
            select(add_item(name));
        else
            MessageBoxA(dialog_, "There was an error creating the folder!", caption, MB_ICONERROR);
    }

    const FolderView& view_;
    const std::string opened_with_;
    std::string path_;
    std::string current_; // the folder that is listed
    std::vector<std::string> items_;
    HIMAGELIST images_;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

INT_PTR CALLBACK browser_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* browser = dialog_state<Browser>(dialog, message, lparam);
    if (!browser)
        return FALSE;
    if (message == WM_INITDIALOG)
        browser->open(dialog);
    else if (message == WM_COMMAND)
        browser->pressed(LOWORD(wparam));
    else if (message == WM_NOTIFY)
        browser->notified(*reinterpret_cast<const NMHDR*>(lparam));
    return FALSE;
}

} // namespace

std::string display_form(const FolderView& view, const std::string& path)
{
    std::string text = view.prefix;
    for (const std::string_view level :
         path_levels(std::string_view(path).substr(std::min(view.root.size(), path.size()))))
        text.append(text.empty() ? "" : view.separator).append(level);
    return text;
}

bool FolderBrowserDlg(HWND owner, const FolderView& view, std::string& path)
{
    Browser browser(view, path);
    if (run_dialog(owner, IDD_FOLDER_BROWSER, browser_procedure, &browser) != IDOK)
        return false;
    path = browser.path();
    return true;
}

} // namespace vemsetup
