// The unpacking wizard: its two pages, and what they have in common.
#pragma once

#include "sfx/extractor.h"

namespace wrapzo {

// Lets the user choose the destination. When it is done, the folder exists and has room for the package.
Outcome run_destination_page(Extractor& extractor);

// Extracts the whole package into the destination.
Outcome run_progress_page(Extractor& extractor);

// A modal page with the banner and a title.
class WizardPage {
public:
    // The title is painted as wide as the control `title_guide`.
    WizardPage(Extractor& extractor, UINT dialog, UINT title, int title_guide)
        : extractor_(extractor), dialog_(dialog), title_(title), title_guide_(title_guide)
    {}

    Outcome run();

protected:
    ~WizardPage() = default;

    virtual void on_start() = 0;
    virtual void on_command(int id, int notification) = 0;

    // Ends the page, whose place the next one takes. Any thread may call it.
    void finish(Outcome outcome) const;

    bool confirm_cancel() const;
    HWND control(int id) const { return GetDlgItem(window_, id); }
    void focus(int id) const;

    Extractor& extractor_;
    HWND window_ = nullptr;

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void start(HWND window);
    void paint() const;
    void end(Outcome outcome);

    UINT dialog_;
    UINT title_;
    int title_guide_;
    std::optional<Outcome> outcome_;
};

} // namespace wrapzo
