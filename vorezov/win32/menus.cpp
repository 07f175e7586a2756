#include "win32/menus.h"

#include <span>

namespace vorezov {
namespace {

const MenuItem separator;

constexpr Shortcut control(int key)
{
    return {static_cast<WORD>(key), FCONTROL};
}

constexpr Shortcut shift(int key)
{
    return {static_cast<WORD>(key), FSHIFT};
}

MenuItem menu(Caption caption, std::vector<MenuItem> items)
{
    return {.caption = std::move(caption), .items = std::move(items)};
}

// One value of `setting`, among others. `choose` sets it when there is more to that than storing it.
template <typename Value>
MenuItem choice(Caption caption, Shortcut shortcut, Value& setting, Value value, Handler choose = {})
{
    if (!choose)
        choose = [=, &setting] { setting = value; };
    return {std::move(caption), shortcut, std::move(choose), [=, &setting] { return setting == value; }, true};
}

MenuItem toggle(Caption caption, Shortcut shortcut, bool& setting)
{
    return {std::move(caption), shortcut, [&] { setting = !setting; }, [&] { return setting; }};
}

MenuItem MenuFichier(const Bindings& ui)
{
    MenuItem MenuMaxRecord{
        .caption = {"Enregistrement ma&ximal", "Ma&ximum Record Length"},
        .shortcut = control('X'),
        .enabled = [&] { return !ui.settings.automatic && !ui.state.over_in_progress; },
    };
    for (const int seconds : max_record_choices)
        MenuMaxRecord.items.push_back(choice([=] { return std::to_string(seconds).insert(1, 1, '&') + " s"; }, {},
                                             ui.settings.record_length.maximum, seconds,
                                             [=, &ui] { ui.repeater.set_max_record(seconds); }));
    return menu({"&Fichier", "&File"}, {
                                           {{"Garder l'enregistrement en *.&wav", "Save Record as &Wave file"},
                                            control('W'),
                                            [&] { ui.panels.MenuSaveRecordClick(); }},
                                           MenuMaxRecord,
                                           separator,
                                           {{"Sauvegarder la configuration", "Save configuration"},
                                            {VK_F5},
                                            [&] { ui.repeater.save_configuration(); }},
                                           {{"&Quitter", "&Quit"}, {VK_F4}, [&] { ui.repeater.FormClose(); }},
                                       });
}

MenuItem MenuMode(const Bindings& ui)
{
    Settings& settings = ui.settings;
    const auto manual = [&] { return !settings.automatic; };
    const auto mode = [&](Caption caption, char key, Mode value) {
        return choice(std::move(caption), control(key), settings.mode, value,
                      [=, &ui] { ui.repeater.set_mode(value); });
    };
    const MenuItem MenuVorezov{
        .caption = "&Vorezov",
        .shortcut = control('S'),
        .checked = [&] { return settings.simplex(); },
        .enabled = manual,
        .items = {mode({"Relecture &immédiate", "&Immediate Replay"}, 'I', Mode::replay_at_once),
                  mode({"Relecture si canal &libre", "Wait for free channel to rep&lay"}, 'L', Mode::replay_when_free)},
    };
    const MenuItem MenuDuplexRepeTrans{
        .caption = {"Répèteur+Transpondeur", "Repeater+Transponder"},
        .checked = [&] { return settings.mixed(); },
        .items = {mode({"Répéteur sur canal gau&che", "Repeater on left &channel"}, 'C', Mode::mixed_left),
                  mode({"Répéteur sur canal dr&oit", "Repeater &on right channel"}, 'O', Mode::mixed_right),
                  toggle({"Priorité sur répéteur", "Set Priority on Repeater"}, control('E'), settings.priority)},
    };
    const MenuItem MenuDuplex{
        .caption = "&Duplex",
        .checked = [&] { return !settings.simplex(); },
        .enabled = manual,
        .items = {mode({"Ré&pèteur", "Re&peater"}, 'P', Mode::repeater),
                  mode({"Tra&nspondeur", "Tra&nsponder"}, 'N', Mode::transponder), MenuDuplexRepeTrans},
    };
    const MenuItem MenuDetection =
        menu("De&tection", {choice("&Audio", control('A'), settings.detection, Detection::audio),
                            choice("&Radio", control('R'), settings.detection, Detection::radio)});
    return menu("&Mode", {MenuVorezov, MenuDuplex, MenuDetection});
}

MenuItem MenuConfiguration(const Bindings& ui)
{
    const auto panel = [&](Caption caption, Shortcut shortcut, auto subject) {
        return MenuItem{std::move(caption), shortcut, [=, &ui] { ui.panels.show(subject); }};
    };
    std::vector<MenuItem> items{
        panel({"&TONE (Tonalité d'ouverture)", "&TONE (Opening Tone)"}, control('T'), Panel::tone),
        panel({"&DTMF (Contrôle à distance)", "&DTMF (Remote control)"}, control('D'), Panel::dtmf),
        separator,
        panel({"&BTEXT (Balise)", "&BTEXT (Beacon)"}, control('B'), MessageId::beacon),
        panel({"&K (Invitation à transmettre)", "&K (Transmit message)"}, control('K'), MessageId::k),
        panel({"&HELLO (Message d'accueil)", "&HELLO (Welcome message)"}, control('H'), MessageId::hello),
        panel({"&GOODBYE (Message d'au revoir)", "&GOODBYE (GoodBye message)"}, control('G'), MessageId::goodbye),
        panel({"ANTI-BAVARD (TI&MEROUT)", "TI&MEROUT (Record Timer)"}, control('M'), MessageId::timerout),
        menu({"SECURITE TX (TX SAFE)", "TX SAFE (TX security)"},
             {choice("O&FF", {VK_F1, FSHIFT | FCONTROL}, ui.settings.tx_safe, false),
              choice("O&N", {VK_F2, FSHIFT | FCONTROL}, ui.settings.tx_safe, true)}),
        separator,
    };
    for (int number = 1; number <= personal_message_count; ++number)
        items.push_back(panel([=] { return "Message #&" + std::to_string(number); }, shift(VK_F1 + number - 1),
                              personal_message(number)));
    return menu("&Configuration", items);
}

// The shortcuts are the function keys from `shortcut` on.
MenuItem delay_menu(const char* caption, int& delay, std::span<const int> choices, Shortcut shortcut)
{
    std::vector<MenuItem> items;
    for (const int value : choices) {
        items.push_back(choice([=] { return '&' + std::to_string(value) + " ms"; }, shortcut, delay, value));
        ++shortcut.key;
    }
    return menu(caption, items);
}

MenuItem MenuPort(const Bindings& ui)
{
    Settings& settings = ui.settings;
    const auto port = [&](Caption caption, Shortcut shortcut, int number) {
        return choice(std::move(caption), shortcut, settings.port, number, [=, &ui] { ui.repeater.set_port(number); });
    };
    std::vector<MenuItem> items{port({"Aucu&n", "&None"}, {VK_DELETE}, 0)};
    for (int number = 1; number <= port_count; ++number)
        items.push_back(port([=] { return "Com&" + std::to_string(number); }, control(VK_F1 + number - 1), number));
    items.push_back(delay_menu("TX Delay", settings.txDelayMs, tx_delay_choices, control(VK_F5)));
    items.push_back(delay_menu("RX Delay", settings.rxDelayMs, rx_delay_choices, shift(VK_F8)));
    items.push_back(menu("Inhibition Canal", {toggle("Inhibition canal gauche", {}, settings.inhibit_left),
                                              toggle("Inhibition canal droit", {}, settings.inhibit_right)}));
    return menu("&Port", items);
}

} // namespace

std::vector<MenuItem> make_menus(const Bindings& ui, Handler show_help, Handler show_about)
{
    const MenuItem MenuLanguage =
        menu({"&Langue", "&Language"}, {choice("&English", {VK_F11}, ui.settings.language, Language::english),
                                        choice("&Français", {VK_F12}, ui.settings.language, Language::french)});
    const MenuItem MenuAide{{"Aid&e", "H&elp"}, {VK_F1}, std::move(show_help)};
    const MenuItem MenuAbout{{"&A propos de", "&About"}, {VK_F2}, std::move(show_about)};
    const MenuItem MenuPorteuse{.shortcut = {VK_F10}, .on_click = [&] { ui.repeater.MenuPorteuseClick(); }};
    return {MenuFichier(ui), MenuMode(ui), MenuConfiguration(ui),
            MenuPort(ui),    MenuLanguage, menu("&?", {MenuAide, MenuAbout}),
            MenuPorteuse};
}

} // namespace vorezov
