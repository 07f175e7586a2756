// The controls of the configuration panels.
#include "win32/layout.h"

namespace vorezov {
namespace {

constexpr int left = 14;
constexpr int full_width = 482;
constexpr int row_height = 22;
constexpr Place last_button{412, 178, 84, 26};
constexpr Place second_last_button{322, 178, 84, 26};

struct MessageTexts {
    MessageId id;
    Text title;
    Text check_box;
    Text file;
};

constexpr MessageTexts message_texts[] = {
    {MessageId::beacon,
     {"CONFIGURATION DE LA BALISE", "BEACON CONFIGURATION"},
     {"Cochez pour activer la balise", "Check to activate the beacon"},
     {"Fichier Wave de la Balise :", "Wave File for Beacon :"}},
    {MessageId::k,
     {"CONFIGURATION DU MESSAGE DE TRANSMISSION", "TRANSMIT MESSAGE CONFIGURATION"},
     {"Cochez pour activer le message K", "Click to activate the K message"},
     {"Fichier Wave du message K :", "Wave File for K Message :"}},
    {MessageId::hello,
     {"CONFIGURATION DU MESSAGE HELLO", "HELLO MESSAGE CONFIGURATION"},
     {"Cochez pour activer le message HELLO", "Check to activate the HELLO message"},
     {"Fichier Wave du message HELLO :", "Wave File for HELLO Message :"}},
    {MessageId::goodbye,
     {"CONFIGURATION DU MESSAGE GOOBBYE", "GOODBYE MESSAGE CONFIGURATION"},
     {"Cochez pour activer le message GOOBBYE", "Check to activate the GOODBYE message"},
     {"Fichier Wave du message GOODBYE :", "Wave File for GOODBYE Message :"}},
    {MessageId::timerout,
     {"CONFIGURATION ANTI-BAVARD (TIMEROUT)", "TIMEROUT CONFIGURATION"},
     {"Cochez pour activer l'anti-bavard (TIMEROUT)", "Check to activate the TIMEROUT"},
     {"Fichier Wave du message Anti-bavard (TIMEROUT) :", "Wave File for TIMEROUT Message :"}},
};

constexpr Text filter_caption{"Largeur Filtre (Hz)", "Filter BW (Hz)"};
constexpr Text ratio_caption{"Rapport S/B (dB)", "S/N ratio (dB)"};

void begin_panel(const Bindings& ui, Panel panel, Caption title)
{
    ui.controls.group(panel_place, std::move(title), [=, &ui] { return ui.panels.shown() == panel; });
}

// A caption `width` wide, and the number box after it.
Control& add_number(const Bindings& ui, int x, int y, int width, Caption caption, NumberBinding binding)
{
    ui.controls.label({x, y, width, row_height}, std::move(caption));
    return ui.controls.number({x + width, y, 58, row_height}, std::move(binding));
}

// The path of the message being edited, with Browse, TEST and OK.
void add_message_file(const Bindings& ui, Caption caption)
{
    Controls& controls = ui.controls;
    const auto path = [&]() -> std::string& { return ui.settings.message(ui.panels.edited()).path; };
    controls.label({left, 102, full_width, row_height}, std::move(caption));
    controls.edit({left, 128, 392, row_height}, path, [=](const std::string& text) { path() = text; });
    controls.button({412, 126, 84, 26}, {"Parcourir", "Browse"}, [&] { ui.panels.browse(); });
    controls.button(second_last_button, "TEST", [&] { ui.repeater.test_message(ui.panels.edited()); });
    controls.button(last_button, "OK", [&] { ui.panels.confirm_message(); });
}

void add_message_panel(const Bindings& ui, const MessageTexts& texts)
{
    const MessageId id = texts.id;
    begin_panel(ui, panel_of(id), texts.title);
    ui.controls.check_box(
        {left, 30, full_width, row_height}, texts.check_box, [=, &ui] { return ui.settings.message(id).enabled; },
        [=, &ui](bool on) { ui.repeater.enable_message(id, on); });
    if (id == MessageId::beacon)
        add_number(ui, left, 64, 100, {"Période (min)", "Period (min)"}, ui.stepped(&Settings::beacon_period));
    if (id == MessageId::k)
        ui.controls.label({left, 64, full_width, row_height},
                          {"Configurer le message n°1 si message secondaire en mode mixte",
                           "Configure message n#1 as secondary message in mixed mode"});
    if (id == MessageId::timerout)
        add_number(
            ui, left, 64, 334,
            {"Délai de reprise après coupure par anti-bavard (minutes)", "Delay to reopen after TimerOut (minutes)"},
            ui.typed(&Settings::lock_out_minutes));
    add_message_file(ui, texts.file);
}

void add_PanelMessageX(const Bindings& ui)
{
    const auto number = [&] { return personal_number(ui.panels.edited()); };
    const auto message = [&]() -> Message& { return ui.settings.message(ui.panels.edited()); };
    begin_panel(ui, Panel::personal, [=, &ui] {
        constexpr Text title{"CONFIGURATION DU MESSAGE #", "CONFIGURATION OF MESSAGE #"};
        return title.in(ui.settings.language) + std::to_string(number());
    });
    ui.controls.check_box(
        {left, 30, 100, row_height}, {"Boucle", "Loop"}, [=] { return message().loop; },
        [=, &ui](bool on) { ui.repeater.CheckBoxLoopMessageClick(number(), on); });
    add_number(ui, 140, 30, 140, {"Période d'écoute (sec)", "Listening Period (sec)"},
               {.text = [=] { return std::to_string(message().period); },
                .on_step = [=](int direction) { message().period.set(message().period + direction); }});
    Control& CheckBoxTransmettreBIS = ui.controls.check_box(
        {left, 64, full_width, row_height},
        {"Cocher si message K secondaire en mode mixte", "Check if secondary transmit message in mixed mode"},
        [&] { return ui.settings.secondary_k; }, [&](bool on) { ui.settings.secondary_k = on; });
    CheckBoxTransmettreBIS.visible = [=, &ui] { return ui.panels.shown() == Panel::personal && number() == 1; };
    add_message_file(ui, {"Fichier Wave du message :", "Wave File for Message :"});
}

void add_PanelTone(const Bindings& ui)
{
    constexpr int width = 194;
    const Counter& frequency = ui.settings.tone_frequency;
    begin_panel(ui, Panel::tone, {"CONFIGURATION DE LA TONALITE D'OUVERTURE", "TONE CONFIGURATION"});
    ui.controls.check_box(
        {left, 30, full_width, row_height},
        {"Cliquez pour activer la tonalité d'ouverture", "Click to activate the Tone detection"},
        [&] { return ui.settings.tone; }, [&](bool on) { ui.repeater.CheckBoxToneClick(on); });
    Control& EditToneFrequency = add_number(
        ui, left, 64, width, {"Fréquence tonalité (50-2500 Hz)", "Tone Frequency (50-2500 Hz)"},
        {.text = [&] { return ui.panels.tone_text(); },
         .on_step = [&](int direction) { ui.panels.set_tone_frequency(frequency + direction * frequency.step); },
         .on_typed = [&](const std::string& text) { ui.panels.EditToneFrequencyChange(text); }});
    ui.controls.label(
        {280, 64, 100, row_height}, [&] { return ui.settings.labelled_audible() ? "Audible" : "Sub-audible"; },
        SS_CENTER | SS_SUNKEN);
    add_number(ui, left, 93, width, filter_caption, ui.typed(&Settings::tone_filter));
    add_number(ui, left, 122, width, "Calibration", ui.typed(&Settings::tone_calibration));
    add_number(ui, left, 151, width, ratio_caption, ui.stepped(&Settings::tone_ratio));
    add_number(ui, left, 180, width, {"Délai pour fermeture (sec)", "Delay to close (sec)"},
               ui.stepped(&Settings::close_delay));
    ui.controls.button(last_button, "OK", [&] {
        if (!ui.panels.BitBtnOKToneClick())
            EditToneFrequency.focus();
    });
}

void add_GroupBoxCodeDTMF(const Bindings& ui)
{
    Controls& controls = ui.controls;
    const auto actions = [&] {
        Items texts;
        for (const Text& text : DtmfActionTable)
            texts.emplace_back(text.in(ui.settings.language));
        return texts;
    };
    CodeEntry& entry = ui.panels.code_entry();
    controls.frame({8, 144, 494, 64}, {"Code DTMF", "DTMF Code"});
    controls.label({left, 159, full_width, 18}, {"Entrer votre code DTMF, choisir une action et valider par OK",
                                                 "Enter your DTMF code, choose an action and validate with OK"});
    Control& EditCodeDTMF = controls.edit(
        {left, 179, 80, row_height}, [&] { return entry.code; }, [&](const std::string& text) { entry.code = text; });
    controls.combo(
        {100, 179, 344, row_height}, actions, [&] { return entry.action; }, [&](int index) { entry.action = index; });
    controls.button({450, 178, 46, 24}, "OK", [&] {
        if (!ui.panels.BitBtnOKCodeDTMFClick())
            EditCodeDTMF.focus();
    });
}

void add_PanelDTMF(const Bindings& ui)
{
    Controls& controls = ui.controls;
    begin_panel(ui, Panel::dtmf, {"CONFIGURATION CODES DTMF", "DTMF CODE CONFIGURATION"});
    controls.check_box(
        {left, 17, 300, 20}, {"Cocher pour contrôle des codes DTMF", "Check for control by DTMF codes"},
        [&] { return ui.settings.dtmf; }, [&](bool on) { ui.settings.dtmf = on; });
    add_number(ui, left, 39, 106, filter_caption, ui.typed(&Settings::dtmf_filter));
    add_number(ui, 192, 39, 70, "Calibration", ui.typed(&Settings::dtmf_calibration));
    add_number(ui, 336, 39, 102, ratio_caption, ui.stepped(&Settings::dtmf_ratio));
    controls.label({left, 64, full_width, 18},
                   {"Liste de vos codes DTMF et actions associées", "List of your DTMF codes and relevant actions"});
    controls.list({left, 83, 410, 58}, [&] { return ui.settings.codes.items(); });
    controls.button({430, 83, 66, 26}, {"Imprimer", "Print"}, [&] { ui.panels.SpeedButtonPrintDTMFClick(); });
    controls.button({430, 115, 66, 26}, {"&Fermer", "&Close"}, [&] { ui.panels.show(Panel::none); });
    add_GroupBoxCodeDTMF(ui);
}

void add_PanelSaveRecord(const Bindings& ui)
{
    static constexpr std::array decimations{4, 2, 1};
    Controls& controls = ui.controls;
    const SaveOptions& options = ui.panels.save_options();
    const auto add_channels = [&](int x, const char* caption, SavedChannels channels) {
        controls.radio_button(
            {x, 66, 120, row_height}, caption, [=, &options] { return options.channels == channels; },
            [=, &ui, &options] { ui.panels.set_save_options({options.decimation, channels}); });
    };
    begin_panel(ui, Panel::save_record, {"GARDER ENREGISTREMENT EN *.WAV", "SAVE RECORD AS WAVE FILE"});
    controls.label({left, 30, 190, row_height}, {"Rythme d'échantillonage", "Sampling rate"});
    controls.combo(
        {214, 30, 120, row_height}, [] { return Items{"11025", "22050", "44100"}; },
        [&] { return std::ranges::find(decimations, options.decimation) - decimations.begin(); },
        [&](int index) { ui.panels.set_save_options({decimations.at(index), options.channels}); });
    add_channels(left, "Mono 8 bits L", SavedChannels::left);
    add_channels(144, "Mono 8 bits R", SavedChannels::right);
    add_channels(274, "Stereo 8 bits", SavedChannels::stereo);
    controls.label({left, 110, 196, row_height},
                   {"La taille du fichier Son sera de :", "The size of the Wave file will be :"});
    controls.label({214, 110, 120, row_height}, [&] { return ui.panels.save_size_text(); }, SS_CENTER | SS_SUNKEN);
    controls.label({left, 180, 290, row_height}, {"Voulez-vous créer le fichier ?", "Do you want to save anyway ?"});
    controls.button(second_last_button, {"&Oui", "&Yes"}, [&] { ui.panels.BitBtnYesRecordClick(); });
    controls.button(last_button, {"&Non", "&No"}, [&] { ui.panels.show(Panel::none); });
}

} // namespace

void lay_out_panels(const Bindings& ui)
{
    for (const MessageTexts& texts : message_texts)
        add_message_panel(ui, texts);
    add_PanelMessageX(ui);
    add_PanelTone(ui);
    add_PanelDTMF(ui);
    add_PanelSaveRecord(ui);
}

} // namespace vorezov
