// What the repeater says, in French and English. The window's captions are with its layout.
#pragma once

#include "core/platform.h"

#include <optional>
#include <string>

namespace vorezov {

enum class Language { french, english };

struct Text {
    const char* french = "";
    const char* english = french;

    constexpr const char* in(Language language) const { return language == Language::french ? french : english; }
};

enum class Status {
    none,
    monitoring,
    listening,
    recording,
    replaying,
    playing_wave,
    awaiting_tone,
    loading_wave,
    creating_wave,
    awaiting_free_channel,
    locked_out,
};

// A failure, with the system's error number where there is one.
struct Error {
    Text text;
    std::optional<int> number = std::nullopt;
    const char* separator = " : ";

    // The line shown in the error box and the status bar.
    std::string in(Language language) const;
};

// The status bar's text for `status`.
Text text_of(Status status);

// Names the call of the sound card that failed.
Error error_of(SoundError error);

namespace texts {

constexpr Text port_error{" Erreur Port COM ", " Port COM Error "};
constexpr Text io_error{" Erreur d'entrée/Sortie ", " Input/Output Error "};
constexpr Text file_error{" Erreur Fichier ", " File Error "};
constexpr Text not_pcm{" Format non PCM ", " Not PCM Format "};
constexpr Text not_mono_or_stereo{" Format non mono ou stéréo ", " Not mono or stereo Format "};
constexpr Text pcm_format_error{" Erreur Format PCM ", " PCM Format Error "};
constexpr Text out_of_memory{" Mémoire insuffisante ", " Not Enough Memory "};
constexpr Text write_error{" Erreur d'écriture ", " Writing Erreur "};
constexpr Text cannot_save_configuration{" Ne peut créer le fichier Vorezov.ini ", " Can't create Vorezov.ini file "};

constexpr Text nothing_to_save{"Rien à enregister !", "Nothing to save !"};
constexpr Text leave_auto_to_save{"Quitter le mode Auto avant de sauvegarder", "Quit the Auto mode before saving"};
constexpr Text stop_to_save{"Stopper Enregistrement/Lecture ou revenir en Manuel pour sauvegarder",
                            "Stop Record/Replay or return to Manual to save"};
constexpr Text stop_to_play{"Stopper Enregistrement/Lecture ou revenir en Manuel pour jouer",
                            "Stop Record/Replay or return to Manual to play"};
constexpr Text nothing_to_play{"Rien à jouer !", "Nothing to play !"};
constexpr Text leave_auto_to_change_mode{"Revenir en Manuel avant de changer de mode",
                                         "Return to Manual before changing mode"};
constexpr Text replace_code{"Ce code existe déjà ! Voulez-vous le remplacer ?",
                            "This code is already existing ! Do you want to replace it ?"};

} // namespace texts

} // namespace vorezov
