#include "product/file_types.h"

#include "install/installation.h"
#include "install/registry_key.h"
#include "payload/names.h"

#include <algorithm>
#include <array>

namespace vemsetup {
namespace {

constexpr char media_type[] = "VemMedia";
constexpr char unowned_audio_type[] = "VemMediaShellEx";
constexpr char play_verb[] = "Play with VemDJ";
constexpr char convert_verb[] = "Convert to Vem Album File";

struct DocumentType {
    const char* extension;
    const char* prog_id;
    const char* description;
    int icon;
    bool is_text = false;
    const char* open_option = ""; // stands right before the file's name
    const char* open_with_option = "";
};

constexpr std::array document_types = {
    DocumentType{".vtm", "Vem_VTM", "Vem Playlist Template", 3, true},
    DocumentType{".vml", "Vem_VML", "Vem Media Library", 2},
    DocumentType{".vil", "Vem_VIL", "Vem Item List", 4},
    DocumentType{".vfl", "Vem_VFL", "Vem File List", 4, true},
    DocumentType{".vsh", "Vem_VSH", "Vem Scheduling Event Table", 5, true, "/SCHEDULE=", "/SCHEDULE"},
};

// These names are fixed, whatever the payload calls its main program.
std::string dj()
{
    return in_quotes(installation.install_folder + "VEMDJ.EXE");
}

std::string player()
{
    return in_quotes(installation.install_folder + "VEMPLAY.EXE");
}

std::string studio()
{
    return in_quotes(installation.install_folder + "VEMSTUD.EXE");
}

// The command that hands the chosen file to `program`.
std::string opening(const std::string& program, const char* option = "")
{
    return program + ' ' + option + "\"%1\"";
}

RegistryKey class_key(const std::string& path)
{
    return RegistryKey::create(HKEY_CLASSES_ROOT, path);
}

bool set_default(const std::string& path, const std::string& text)
{
    return class_key(path).set_text("", text);
}

bool set_verb(const std::string& prog_id, const char* verb, const std::string& command)
{
    return set_default(prog_id + "\\shell\\" + verb + "\\command", command);
}

bool set_icon(const std::string& prog_id, int icon)
{
    return set_default(prog_id + "\\DefaultIcon", dj() + ',' + std::to_string(icon));
}

bool claim_extension(const char* extension, const char* prog_id)
{
    const RegistryKey key = class_key(extension);
    return same_name(key.text(""), prog_id) || key.set_text("", prog_id);
}

bool RegisterMediaType()
{
    const std::string type = media_type;
    const std::string play = opening(player()) + " /play";
    const std::string surf = play + " /surf";
    return claim_extension(".vem", media_type) && class_key(".vem\\ShellNew").set("NullFile", REG_SZ, "") &&
           set_default(type, "Vem Media File") && set_verb(type, "open", opening(player())) &&
           set_verb(type, "Play", play) && set_verb(type, "Surf", surf) && set_verb(type, "Edit", opening(studio())) &&
           set_default(type + "\\shell", "Play") && set_default("Directory\\shell\\VemMedia.Surf", "&Surf Vem Media") &&
           set_verb("Directory", "VemMedia.Surf", surf);
}

bool register_media_for_dj()
{
    if (!set_icon(media_type, 1) || !set_verb(media_type, play_verb, opening(dj())))
        return false;
    // The verb under which earlier releases did the same.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "VemMedia\\shell\\Play with VemJuke DJ\\command");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "VemMedia\\shell\\Play with VemJuke DJ");
    return true;
}

bool register_document_type(const DocumentType& type)
{
    return claim_extension(type.extension, type.prog_id) && set_default(type.prog_id, type.description) &&
           set_icon(type.prog_id, type.icon) && set_verb(type.prog_id, "open", opening(dj(), type.open_option)) &&
           set_verb(type.prog_id, "Open with VemDJ", opening(dj(), type.open_with_option)) &&
           (!type.is_text || set_verb(type.prog_id, "Edit", opening("notepad.exe")));
}

bool add_convert_verb(const std::string& prog_id)
{
    return set_verb(prog_id, convert_verb, opening(studio(), "/CONVERT /VEM "));
}

// An extension that another program owns stays with it, and only gains the verbs.
bool add_audio_verbs(const char* extension)
{
    const RegistryKey key = class_key(extension);
    const std::string owner = key.text("");
    if (owner.empty())
        return key.set_text("", unowned_audio_type);
    return same_name(owner, unowned_audio_type) ||
           (add_convert_verb(owner) && set_verb(owner, play_verb, opening(dj())));
}

bool RegisterMediaShellEx()
{
    return set_default(unowned_audio_type, "Media File") && add_convert_verb(unowned_audio_type) &&
           add_audio_verbs(".wav") && add_audio_verbs(".mp3");
}

} // namespace

bool RegisterFileTypes()
{
    if (!RegisterMediaType() || !register_media_for_dj() ||
        !std::ranges::all_of(document_types, register_document_type))
        return false;
    // The product works without the verbs on other programs' files.
    RegisterMediaShellEx();
    return true;
}

} // namespace vemsetup
