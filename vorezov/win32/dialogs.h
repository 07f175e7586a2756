// Message boxes and the common dialogs.
#pragma once

#include "core/panels.h"

#include <deque>
#include <functional>

#include <windows.h>

namespace vorezov {

constexpr wchar_t application_title[] = L"Vorezov";

// Queues the boxes, so that they appear only after the handler that asked for them has finished.
class Boxes final : public Alerts {
public:
    // Posted to the owner, which then calls show_waiting.
    static constexpr UINT waiting_message = WM_APP;

    Boxes(HWND owner, std::function<void()> refresh) : owner_(owner), refresh_(std::move(refresh)) {}

    void beep() override;
    // A text that is already waiting or on the screen is not queued again.
    void show(Box box, const std::string& text) override;
    void repaint() override;
    void quit() override;

    // Shows the queued boxes one after the other; then destroys the owner if the program is to end.
    void show_waiting();

private:
    HWND owner_;
    std::function<void()> refresh_;
    std::deque<std::pair<Box, std::string>> waiting_;
    bool showing_ = false;
    bool quitting_ = false;
};

class CommonDialogs final : public Dialogs {
public:
    explicit CommonDialogs(HWND owner) : owner_(owner) {}

    bool confirm(const std::string& question) override;
    std::optional<std::string> OpenDialogWaveFile() override;
    std::optional<std::string> SaveDialogRecord() override;
    void print(const std::string& title, const std::vector<std::string>& lines) override;

private:
    HWND owner_;
};

} // namespace vorezov
