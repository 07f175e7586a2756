#include "win32/dialogs.h"

#include "win32/encoding.h"

#include <algorithm>
#include <utility>

#include <commdlg.h>

namespace vorezov {
namespace {

UINT icon_of(Box box)
{
    return box == Box::error ? MB_ICONERROR : box == Box::warning ? MB_ICONWARNING : MB_ICONINFORMATION;
}

std::optional<std::string> choose_file(HWND owner, decltype(&GetOpenFileNameW) run, const wchar_t* filter,
                                       std::wstring name, DWORD flags)
{
    name.resize(MAX_PATH);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = name.size();
    dialog.lpstrDefExt = L"wav";
    dialog.Flags = flags | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!run(&dialog))
        return std::nullopt;
    return narrow(name.c_str());
}

void print_pages(HDC printer, const std::vector<std::string>& lines)
{
    constexpr int lines_per_inch = 6;
    constexpr int margin_lines = 3;
    const int pitch = std::max(1, GetDeviceCaps(printer, LOGPIXELSY) / lines_per_inch);
    const int left = GetDeviceCaps(printer, LOGPIXELSX) * margin_lines / lines_per_inch;
    const int page_lines = std::max(1, GetDeviceCaps(printer, VERTRES) / pitch - 2 * margin_lines);

    LOGFONTW face{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    face.lfHeight = pitch;
    const HFONT font = CreateFontIndirectW(&face);
    for (auto line = lines.begin(); line != lines.end() && StartPage(printer) > 0;) {
        const HGDIOBJ previous = SelectObject(printer, font);
        for (int row = 0; row < page_lines && line != lines.end(); ++row, ++line) {
            const std::wstring text = widen(*line);
            TextOutW(printer, left, (margin_lines + row) * pitch, text.c_str(), static_cast<int>(text.size()));
        }
        SelectObject(printer, previous);
        EndPage(printer);
    }
    DeleteObject(font);
}

} // namespace

void Boxes::beep()
{
    MessageBeep(MB_OK);
}

void Boxes::show(Box box, const std::string& text)
{
    if (std::ranges::find(waiting_, std::pair(box, text)) != waiting_.end())
        return;
    waiting_.emplace_back(box, text);
    PostMessageW(owner_, waiting_message, 0, 0);
}

void Boxes::repaint()
{
    refresh_();
    RedrawWindow(owner_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Boxes::quit()
{
    quitting_ = true;
    PostMessageW(owner_, waiting_message, 0, 0);
}

void Boxes::show_waiting()
{
    if (std::exchange(showing_, true))
        return;
    for (; !waiting_.empty(); waiting_.pop_front()) {
        const auto& [box, text] = waiting_.front();
        MessageBoxW(GetLastActivePopup(owner_), widen(text).c_str(), application_title, MB_OK | icon_of(box));
    }
    showing_ = false;
    if (quitting_)
        DestroyWindow(owner_);
}

bool CommonDialogs::confirm(const std::string& question)
{
    return MessageBoxW(owner_, widen(question).c_str(), application_title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::optional<std::string> CommonDialogs::OpenDialogWaveFile()
{
    return choose_file(owner_, GetOpenFileNameW, L"Fichiers Son (*.wav)\0*.wav\0", L"", 0);
}

std::optional<std::string> CommonDialogs::SaveDialogRecord()
{
    return choose_file(owner_, GetSaveFileNameW, L"Wave File\0*.wav\0", L"Record1.wav", OFN_OVERWRITEPROMPT);
}

void CommonDialogs::print(const std::string& title, const std::vector<std::string>& lines)
{
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    if (!PrintDlgW(&dialog))
        return;
    const std::wstring name = widen(title);
    const DOCINFOW document{sizeof document, name.c_str(), nullptr, nullptr, 0};
    if (!lines.empty() && StartDocW(dialog.hDC, &document) > 0) {
        print_pages(dialog.hDC, lines);
        EndDoc(dialog.hDC);
    }
    DeleteDC(dialog.hDC);
    GlobalFree(dialog.hDevMode);
    GlobalFree(dialog.hDevNames);
}

} // namespace vorezov
