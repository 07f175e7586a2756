#include "core/dtmf_codes.h"

#include "core/numbers.h"

#include <algorithm>

namespace vorezov {
namespace {

constexpr std::string_view action_mark = "action ";

bool within(Action action, Action first, Action last)
{
    return first <= action && action <= last;
}

} // namespace

const std::array<Text, 42> DtmfActionTable{{
    {"00= nil", "00= nil"},
    {"01= Inhiber le répèteur (=mode Manuel)", "01= Disable the repeater (=Manual mode)"},
    {"02= Autoriser le répèteur (=mode Auto)", "02= Enable the repeater (=Auto mode)"},
    {"03= Mode Vorezov Relecture immédiate (Manuel)", "03= Vorezov mode & immediade replay (Manual)"},
    {"04= Mode Vorezov Relecture si libre (Manuel)", "04= Vorezov mode & delayed replay (Manual)"},
    {"05= Mode Duplex Répèteur (Manuel)", "05= Duplex Repeater mode (Manual)"},
    {"06= Mode Duplex Transpondeur (Manuel)", "06= Duplex Transpondeur (Manual)"},
    {"07= Détection Audio", "07= Audio detection"},
    {"08= Détection Radio", "08= Radio Detection"},
    {"09= Transparent (pas de tonalité d'ouverture)", "09= Transparent (no Tone to open)"},
    {"10= Non Transparent (Ouverture par tonalité)", "10= Non-Transparent (Tone to open)"},
    {"11= Fermer le répèteur sans délai anti_bavard", "11= Close the repeater without timerout"},
    {"12= Fermer le répèteur avec délai anti_bavard", "12= Close the repeater with timerout"},
    {"13= Ouvrir le répèteur sur les 2 canaux", "13= Open the repeater on both channels"},
    {"14= Ouvrir le répèteur canal gauche", "14= Open the repeater on left channel"},
    {"15= Ouvrir le répèteur canal droit", "15= Open the repeater on right channel"},
    {"16= TX ON ou OFF", "16= TX ON or OFF"},
    {"17= Priorité sur répéteur ON ou OFF", "17= Priority on repeater ON or OFF"},
    {"18= Mode Mixte Répéteur canal gauche (Manuel)", "18= Mixed mode / Repeater on left channel (Manual)"},
    {"19= Mode Mixte Répéteur canal droit (Manuel)", "19= Mixed mode / Repeater on right channel (Manual)"},
    {"20= Enregistrement maximal 120s (manuel)", "20= Max recording 120s (manual)"},
    {"21= Enregistrement maximal 180s (manuel)", "21= Max recording 180s (manual)"},
    {"22= Enregistrement maximal 240s (manuel)", "22= Max recording 240s (manual)"},
    {"23= Enregistrement maximal 300s (manuel)", "23= Max recording 300s (manual)"},
    {"24= Durée Enregistrement 0..300s (manuel CODE*length*)", "24= Record length 0..300s (CODE*length* manual)"},
    {"25= Durée de silence 0..5s (CODE*durée* manuel)", "25= Silence dalay 0..5s (CODE*delay* manual)"},
    {"26= Blocage Anti-bavard 0..10 mn (CODE*ab*)", "26= TimerOut closing delay 0..10 mn (CODE*ab*)"},
    {"30= Fréquence de la tonalité 50..2500 Hz (CODE*freq*)", "30= Tone Frequency 50..2500 Hz (CODE*freq*)"},
    {"31= Filtre tonalité 5..105 Hz (CODE*swe*)", "31= Tone Filter BW 5..105 Hz (CODE*swe*)"},
    {"32= rapport S/B tonalité 1..24 dB (CODE*sn*)", "32= Tone S/N ratio 1..24 dB (CODE*sn*)"},
    {"33= Delai de fermeture 5..100s (CODE*del*)", "33= Delay to close 5..100s (CODE*del*)"},
    {"40= Inhiber la balise", "40= Disable the beacon"},
    {"41= Autoriser la balise", "41= Enable the beacon"},
    {"42= Période de la balise 5..30 mn (CODE*per*)", "42= Beacon period 5..30 mn (CODE*per*)"},
    {"51= Envoyer message n°1 (si répèteur libre)", "51= Send message #1 (if repeater is free)"},
    {"52= Envoyer message n°2 (si répèteur libre)", "52= Send message #2 (if repeater is free)"},
    {"53= Envoyer message n°3 (si répèteur libre)", "53= Send message #3 (if repeater is free)"},
    {"54= Envoyer message n°4 (si répèteur libre)", "54= Send message #4 (if repeater is free)"},
    {"55= Envoyer message n°5 (si répèteur libre)", "55= Send message #5 (if repeater is free)"},
    {"56= Envoyer message n°6 (si répèteur libre)", "56= Send message #6 (if repeater is free)"},
    {"59= Arrèter envoi message", "59= Stop sending message"},
    {"99= Sauvegarder la configuration", "99= Save configuration"},
}};

bool manual_only(Action action)
{
    return within(action, Action::replay_at_once, Action::transponder) ||
           within(action, Action::mixed_left, Action::silence_delay) || action == Action::stop_message;
}

bool takes_value(Action action)
{
    return within(action, Action::record_length, Action::lock_out) ||
           within(action, Action::tone_frequency, Action::close_delay) || action == Action::beacon_period;
}

void DtmfCodes::add(std::string item)
{
    const auto place = std::ranges::upper_bound(items_, item);
    items_.insert(place, std::move(item));
}

void DtmfCodes::bind(const std::string& code, const std::string& action_text)
{
    remove(code);
    add(code + " : " + std::string(action_mark) + action_text);
}

void DtmfCodes::remove(std::string_view code)
{
    if (const auto item = position(code); item != items_.end())
        items_.erase(item);
}

std::optional<Action> DtmfCodes::find(std::string_view code) const
{
    const auto item = position(code);
    if (item == items_.end())
        return std::nullopt;
    const std::size_t equals = item->find('=');
    const std::string_view head = std::string_view(*item).substr(0, equals);
    const std::size_t mark = head.find(action_mark);
    if (equals == std::string::npos || mark == std::string_view::npos)
        return Action::nil;
    return static_cast<Action>(to_number(head.substr(mark + action_mark.size())).value_or(0));
}

std::vector<std::string>::const_iterator DtmfCodes::position(std::string_view code) const
{
    return std::ranges::find_if(items_, [&](std::string_view item) { return item.substr(0, item.find(' ')) == code; });
}

} // namespace vorezov
