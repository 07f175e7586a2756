#include "core/panels.h"

#include "core/numbers.h"

#include <cctype>
#include <new>

namespace vorezov {
namespace {

bool in_range(const Counter& counter, std::optional<int> value)
{
    return value && counter.minimum <= *value && *value <= counter.maximum;
}

} // namespace

void Panels::show(Panel panel)
{
    shown_ = panel;
    code_entry_.action = CodeEntry::no_action;
}

void Panels::show(MessageId id)
{
    edited_ = id;
    shown_ = panel_of(id);
}

void Panels::browse()
{
    if (const auto path = dialogs_.OpenDialogWaveFile())
        accept_file(*path);
}

void Panels::confirm_message()
{
    if (accept_file(std::string(repeater_.settings().message(edited_).path)))
        shown_ = Panel::none;
}

bool Panels::accept_file(const std::string& path)
{
    const auto error = path.empty() ? std::nullopt : open_error(path);
    Message& message = repeater_.settings().message(edited_);
    message.hint = message.path = error ? "" : path;
    if (error) {
        const bool called_file_error = edited_ == MessageId::beacon || personal_number(edited_) != 0;
        repeater_.report({called_file_error ? texts::file_error : texts::io_error, error});
    }
    return !error;
}

std::string Panels::tone_text() const
{
    const int frequency = repeater_.settings().tone_frequency;
    return frequency == typed_over_ ? typed_tone_ : std::to_string(frequency);
}

void Panels::EditToneFrequencyChange(const std::string& text)
{
    const Counter& frequency = repeater_.settings().tone_frequency;
    const auto number = to_number(text);
    if (in_range(frequency, number)) {
        set_tone_frequency(*number);
        return;
    }
    typed_tone_ = text;
    typed_over_ = number || text.empty() ? frequency.value : 0;
}

void Panels::set_tone_frequency(int hertz)
{
    repeater_.set_counter(&Settings::tone_frequency, hertz);
    typed_over_ = 0;
}

bool Panels::BitBtnOKToneClick()
{
    if (!in_range(repeater_.settings().tone_frequency, to_number(tone_text()))) {
        alerts_.beep();
        return false;
    }
    shown_ = Panel::none;
    return true;
}

bool Panels::BitBtnOKCodeDTMFClick()
{
    auto [code, action] = code_entry_;
    for (char& key : code)
        key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (code.find_first_not_of("0123456789ABCD#*") != std::string::npos) {
        alerts_.beep();
        return false;
    }
    if (code.empty())
        return true;
    Settings& settings = repeater_.settings();
    const char* action_text = action == CodeEntry::no_action ? "" : DtmfActionTable.at(action).in(settings.language);
    if (action == 0)
        settings.codes.remove(code);
    else if (!settings.codes.find(code) || dialogs_.confirm(texts::replace_code.in(settings.language)))
        settings.codes.bind(code, action_text);
    return true;
}

void Panels::SpeedButtonPrintDTMFClick()
{
    dialogs_.print("Liste", repeater_.settings().codes.items());
}

bool Panels::may_save(bool busy)
{
    if (repeater_.recording().empty())
        repeater_.warn(texts::nothing_to_save);
    else if (repeater_.settings().automatic)
        repeater_.warn(texts::leave_auto_to_save);
    else if (busy)
        repeater_.warn(texts::stop_to_save);
    else
        return true;
    return false;
}

void Panels::MenuSaveRecordClick()
{
    if (may_save(repeater_.state().playing() || repeater_.state().listening()))
        shown_ = Panel::save_record;
}

void Panels::set_save_options(SaveOptions options)
{
    save_options_ = options;
    MenuSaveRecordClick();
}

std::string Panels::save_size_text() const
{
    return grouped_digits(repeater_.recording().saved_size(save_options_)) + "  bytes";
}

void Panels::BitBtnYesRecordClick()
{
    if (!may_save(repeater_.state().listening()))
        return;
    try {
        // Taken before the dialog, during which a station may command a new recording.
        const Wave wave = repeater_.recording().to_wave(save_options_);
        if (const auto path = dialogs_.SaveDialogRecord())
            repeater_.save_recording(*path, wave);
    } catch (const std::bad_alloc&) {
        repeater_.report({texts::out_of_memory});
    }
    shown_ = Panel::none;
}

} // namespace vorezov
