// The names that a convers user filters, or wants to be notified of.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

class NameList {
public:
    bool contains(std::string_view name) const { return find(name) != std::string::npos; }

    // Appends a name that is not on the list, if there is room for it.
    void add(std::string_view name)
    {
        if (text_.empty())
            text_ = " ";
        if (text_.size() + name.size() < max_length)
            text_.append(name).push_back(' ');
    }

    void remove(std::string_view name)
    {
        if (const std::size_t at = find(name); at != std::string::npos)
            text_.erase(at, name.size() + 1);
    }

    // Every name between blanks.
    const std::string& text() const { return text_; }

private:
    static constexpr std::size_t max_length = 255;

    std::size_t find(std::string_view name) const { return text_.find(' ' + std::string(name) + ' '); }

    std::string text_;
};

} // namespace kelo
