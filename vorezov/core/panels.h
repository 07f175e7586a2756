// The configuration panels, of which one at most is shown: what their buttons and text boxes do.
#pragma once

#include "core/repeater.h"

namespace vorezov {

// The panels of the messages with a role come first, in the order of MessageId.
enum class Panel { beacon, k, hello, goodbye, timerout, personal, tone, dtmf, save_record, none };

constexpr Panel panel_of(MessageId id)
{
    return personal_number(id) != 0 ? Panel::personal : static_cast<Panel>(id);
}

// What the operator is entering on the DTMF panel.
struct CodeEntry {
    static constexpr int no_action = -1;

    std::string code;
    // An index into DtmfActionTable.
    int action = no_action;
};

// Questions that wait for the operator. The repeater goes on working meanwhile.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual bool confirm(const std::string& question) = 0;
    // A path, unless cancelled.
    virtual std::optional<std::string> OpenDialogWaveFile() = 0;
    virtual std::optional<std::string> SaveDialogRecord() = 0;
    // Asks for a printer and prints the lines, if there are any.
    virtual void print(const std::string& title, const std::vector<std::string>& lines) = 0;
};

class Panels {
public:
    Panels(Repeater& repeater, Alerts& alerts, Dialogs& dialogs)
        : repeater_(repeater), alerts_(alerts), dialogs_(dialogs)
    {}

    Panel shown() const { return shown_; }
    // Shows a panel in place of the present one.
    void show(Panel panel);
    // Shows the panel of a message.
    void show(MessageId id);
    // The message whose panel was shown last.
    MessageId edited() const { return edited_; }

    // Lets the operator choose the edited message's file.
    void browse();
    // OK of a message's panel: it stays open when the file cannot be read.
    void confirm_message();

    // The text of the tone frequency's box, which may be on its way to a valid one.
    std::string tone_text() const;
    // The operator has typed in that box.
    void EditToneFrequencyChange(const std::string& text);
    // Sets the frequency and shows it in the box, whatever was being typed.
    void set_tone_frequency(int hertz);
    // OK of the tone panel. False, with a beep, when the box holds no valid frequency.
    bool BitBtnOKToneClick();

    CodeEntry& code_entry() { return code_entry_; }
    // Adds, replaces or deletes the code entered. False, with a beep, when it holds anything but DTMF keys.
    bool BitBtnOKCodeDTMFClick();
    // Prints the list of codes.
    void SpeedButtonPrintDTMFClick();

    // Shows the panel that saves the recording, or says why not.
    void MenuSaveRecordClick();
    const SaveOptions& save_options() const { return save_options_; }
    // Sets the rate and channels to save with.
    void set_save_options(SaveOptions options);
    // The size that the saved samples will have.
    std::string save_size_text() const;
    // Asks for a file name and saves the recording.
    void BitBtnYesRecordClick();

private:
    bool accept_file(const std::string& path);
    bool may_save(bool busy);

    Repeater& repeater_;
    Alerts& alerts_;
    Dialogs& dialogs_;
    Panel shown_ = Panel::none;
    MessageId edited_ = MessageId::personal_1;
    CodeEntry code_entry_;
    SaveOptions save_options_;

    // What was typed while the frequency was `typed_over_`; a frequency set in another way replaces it.
    std::string typed_tone_;
    int typed_over_ = 0;
};

} // namespace vorezov
