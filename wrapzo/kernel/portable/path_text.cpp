#include "kernel/portable/path_text.h"

#include <cstring>

namespace wrapzo {

const char* file_name_part(const CodePage& code_page, const char* path)
{
    const char* name = path;
    for (; *path != '\0'; path = code_page.next(path)) {
        if (*path == '\\' || *path == ':')
            name = path + 1;
    }
    return name;
}

const char* extension_part(const CodePage& code_page, const char* name)
{
    const char* dot = nullptr;
    for (; *name != '\0'; name = code_page.next(name)) {
        if (*name == '.')
            dot = name;
        else if (*name == ' ')
            dot = nullptr;
    }
    return dot ? dot : name;
}

const char* after_backslash(const CodePage& code_page, const char* path)
{
    for (; *path != '\0'; path = code_page.next(path)) {
        if (*path == '\\')
            return path + 1;
    }
    return nullptr;
}

const char* after_root(const CodePage& code_page, const char* path)
{
    const char* const last_name = is_network_path(path) ? after_backslash(code_page, path + 2) : path;
    const char* const rest = last_name ? after_backslash(code_page, last_name) : nullptr;
    return rest ? rest : path;
}

bool ends_with_backslash(const CodePage& code_page, const char* path)
{
    return *code_page.previous(path, path + std::strlen(path)) == '\\';
}

bool is_network_path(const char* path)
{
    return path[0] == '\\' && path[1] == '\\';
}

const char* shared_tail(const CodePage& code_page, const char* reference, const char* path)
{
    const char* reference_tail = reference + std::strlen(reference);
    const char* tail = path + std::strlen(path);
    while (tail > path && reference_tail > reference) {
        reference_tail = code_page.previous(reference, reference_tail);
        const char* const longer = code_page.previous(path, tail);
        if (!code_page.same_letter(longer, reference_tail))
            break;
        tail = longer;
    }
    if (tail == path)
        return path;
    const char* const component = after_backslash(code_page, tail);
    return component ? component + std::strspn(component, "\\") : tail + std::strlen(tail);
}

const char* after_prefix(const CodePage& code_page, const char* text, const char* prefix)
{
    for (; *prefix != '\0'; prefix = code_page.next(prefix), text = code_page.next(text)) {
        if (!code_page.same_letter(text, prefix))
            return nullptr;
    }
    return text;
}

bool matches_wildcard(const CodePage& code_page, const char* pattern, const char* name)
{
    if (std::strcmp(pattern, "*") == 0)
        return true;
    const auto same = [&] { return code_page.character(pattern) == code_page.character(name); };
    while (*name != '\0') {
        if (*pattern == '\0')
            return std::strcmp(name, ".") == 0;
        if (*pattern == '*') {
            ++pattern;
            while (*name != '\0' && *name != '.' && !same())
                name = code_page.next(name);
        } else if (*pattern == '?' || same()) {
            pattern = code_page.next(pattern);
            name = code_page.next(name);
        } else {
            return false;
        }
    }
    return *pattern == '\0' || *pattern == '*' || std::strcmp(pattern, ".") == 0;
}

} // namespace wrapzo
