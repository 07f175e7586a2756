#include "archive/names.h"

#include "archive/platform.h"
#include "kernel/portable/path_text.h"

#include <algorithm>

namespace wrapzo {
namespace {

using platform::code_page;

// A device is one in every folder, whatever extension and blanks follow its name.
bool names_device(std::u16string_view component)
{
    constexpr std::u16string_view devices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$", u"CLOCK$"};
    constexpr std::u16string_view port_digits = u"123456789\u00B9\u00B2\u00B3";
    component = component.substr(0, component.find(u'.'));
    component = component.substr(0, component.find_last_not_of(u' ') + 1);
    if (component.size() == 4 && (component.starts_with(u"COM") || component.starts_with(u"LPT")))
        return port_digits.find(component.back()) != port_digits.npos;
    return std::ranges::find(devices, component) != std::end(devices);
}

bool is_harmless(std::u16string_view name)
{
    if (name.find(u':') != name.npos)
        return false;
    do {
        const std::u16string_view component = name.substr(0, name.find(u'\\'));
        if (component.find_first_not_of(u". ") == component.npos || names_device(component))
            return false;
        name.remove_prefix(std::min(component.size() + 1, name.size()));
    } while (!name.empty());
    return true;
}

} // namespace

std::string folder_of(const std::string& path)
{
    return {path.c_str(), file_name_part(code_page(), path.c_str())};
}

std::string file_name_of(const std::string& path)
{
    return file_name_part(code_page(), path.c_str());
}

std::string root_of(const std::string& path)
{
    return {path.c_str(), after_root(code_page(), path.c_str())};
}

std::string as_folder(const std::string& folder)
{
    return ends_with_backslash(code_page(), folder.c_str()) ? folder : folder + '\\';
}

std::string shortened(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    return {text.c_str(), code_page().previous(text.c_str(), text.c_str() + bytes + 1)};
}

NameKey key_of(const std::string& name)
{
    const CodePage& page = code_page();
    const auto byte = [](char character) { return static_cast<unsigned char>(character); };
    NameKey key;
    for (const char* at = name.c_str(); *at != '\0'; at = page.next(at))
        key += page.character(at).size() == 1 ? byte(page.upper_case[byte(*at)]) : byte(at[0]) << 8 | byte(at[1]);
    return key;
}

std::optional<std::string> path_inside(const std::string& folder, std::string name, bool flat)
{
    std::ranges::replace(name, '/', '\\');
    if (name.size() > longest_path || !is_harmless(key_of(name)))
        return std::nullopt;
    std::string path = as_folder(folder) + (flat ? file_name_of(name) : name);
    if (path.size() > longest_path)
        return std::nullopt;
    return path;
}

std::optional<std::string> volume_path(const std::string& first_file, const std::string& volume_name,
                                       std::uint32_t number)
{
    std::string name = file_name_of(volume_name);
    name.insert(extension_part(code_page(), name.c_str()) - name.c_str(), std::to_string(number));
    return path_inside(folder_of(first_file), name);
}

std::optional<NamePattern> NamePattern::parse(const std::string& text)
{
    if (text.size() < 2)
        return std::nullopt;
    const NameKey key = key_of(text);
    if (text == "*.*")
        return NamePattern(Kind::everything, {});
    if (key.front() == u'*')
        return NamePattern(Kind::suffix, key.substr(1));
    if (key.back() == u'*')
        return NamePattern(Kind::prefix, key.substr(0, key.size() - 1));
    return NamePattern(Kind::exact, key);
}

bool NamePattern::matches(const std::string& name) const
{
    return matches_key(key_of(name)) || matches_key(key_of(file_name_of(name)));
}

bool NamePattern::matches_key(const NameKey& name) const
{
    switch (kind_) {
    case Kind::suffix:
        return name.size() > text_.size() && name.ends_with(text_);
    case Kind::prefix:
        return name.starts_with(text_);
    case Kind::exact:
        return name == text_;
    case Kind::everything:
        break;
    }
    return true;
}

} // namespace wrapzo
