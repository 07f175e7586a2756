#include "core/texts.h"

namespace vorezov {
namespace {

// In the order of Status.
constexpr Text status_texts[] = {
    {},
    {"Monitoring simple des signaux", "Simply monitoring signals"},
    {"Attente signal à enregistrer", "Waiting for signals to record"},
    {"Enregistrement en cours", "Recording in progress"},
    {"Relecture en cours", "Replaying in progress"},
    {"Jeu de fichier Wave", "Playing Wave file"},
    {"Attente tonalité d'ouverture", "Waiting for tone burst"},
    {"Chargement de fichir Wave", "Loading Wave file"},
    {"Création de fichir Wave", "Creating Wave file"},
    {"Attente canal libre pour relire", "Waiting for free channel to replay"},
    {"Attente fin de délai après Anti-Bavard", "Waiting after TimerOut"},
};

// In the order of SoundStep.
constexpr Text step_texts[] = {
    {" VOREZOV ne peut ouvrir la carte Son ", " VOREZOV cannot open the Sound card "},
    {" Préparation Header 1 ", " Header 1 preparation "},
    {" Ajout Buffer 1 ", " Add Buffer 1 "},
    {" Démarrage lecture ", " Start reading "},
    {" Préparation Header 2 ", " Header 2 preparation "},
    {" Ajout Buffer 2 ", " Add Buffer 2 "},
    {" Préparation Header 3 ", " Header 3 preparation "},
    {" Ajout Buffer 3 ", " Add Buffer 3 "},
    {" Ajout Buffer X ", " Add Buffer X "},
    {" Préparation Header sortie ", " Header Out Preparation "},
    {" Ecriture sortie carte son ", " Wave Out Write "},
};

} // namespace

std::string Error::in(Language language) const
{
    return (number ? "Err " + std::to_string(*number) + separator : "") + text.in(language);
}

Text text_of(Status status)
{
    return status_texts[static_cast<int>(status)];
}

Error error_of(SoundError error)
{
    Error result{step_texts[static_cast<int>(error.step)], error.number};
    if (error.step == SoundStep::add_1 || error.step == SoundStep::start)
        result.separator = " :";
    return result;
}

} // namespace vorezov
