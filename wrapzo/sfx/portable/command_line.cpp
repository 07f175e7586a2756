#include "sfx/portable/command_line.h"

#include <algorithm>
#include <span>

namespace wrapzo {
namespace {

constexpr int deepest_response_file = 8;

enum class ItemType { response_file, help, word, run, no_setup, without_effect };
enum class ValueRule { required, optional, forbidden };

struct Item {
    ItemType type;
    std::string value;
};

struct OptionRow {
    std::string_view name;
    ItemType type;
    ValueRule value;
};

constexpr OptionRow option_rows[] = {
    {"RUN", ItemType::run, ValueRule::required},
    {"NOSETUP", ItemType::no_setup, ValueRule::optional},
    {"LOG", ItemType::without_effect, ValueRule::required},
    {"DEBUG", ItemType::without_effect, ValueRule::required},
    {"TRACE", ItemType::without_effect, ValueRule::required},
    {"HELP", ItemType::help, ValueRule::forbidden},
    {"?", ItemType::help, ValueRule::forbidden},
};

using Tokens = std::span<const std::string>;

bool is_option(const std::string& token)
{
    return token.starts_with('-') || token.starts_with('/');
}

const OptionRow* find_option(std::string_view name)
{
    static constexpr std::array<char, 256> upper_case = CodePage::ascii_upper_case();
    const auto upper = [](char letter) { return upper_case[static_cast<unsigned char>(letter)]; };
    for (const OptionRow& row : option_rows) {
        if (std::ranges::equal(name, row.name, {}, upper))
            return &row;
    }
    return nullptr;
}

// An item whose value is in its own token or else, as the rule allows, in the next one.
std::optional<Item> with_value(ItemType type, ValueRule rule, std::string_view attached, Tokens& rest)
{
    if (!attached.empty())
        return rule == ValueRule::forbidden ? std::nullopt : std::optional(Item{type, std::string(attached)});
    const bool is_offered = !rest.empty() && !is_option(rest.front());
    if (rule == ValueRule::required && !is_offered)
        return std::nullopt;
    if (rule == ValueRule::forbidden || !is_offered || (rule == ValueRule::optional && rest.front().starts_with('@')))
        return Item{type};
    const Item item{type, rest.front()};
    rest = rest.subspan(1);
    return item;
}

std::optional<Item> take_item(Tokens& rest)
{
    const std::string& token = rest.front();
    rest = rest.subspan(1);
    if (token.starts_with('@'))
        return with_value(ItemType::response_file, ValueRule::required, std::string_view(token).substr(1), rest);
    if (!is_option(token))
        return Item{ItemType::word, token};
    const std::string_view option = std::string_view(token).substr(token[1] == '-' ? 2 : 1);
    const std::size_t colon = option.find(':', 1);
    const OptionRow* const row = find_option(option.substr(0, colon));
    if (!row)
        return std::nullopt;
    return with_value(row->type, row->value, colon == option.npos ? "" : option.substr(colon + 1), rest);
}

std::optional<std::vector<Item>> parse_items(Tokens rest)
{
    std::vector<Item> items;
    while (!rest.empty()) {
        std::optional<Item> item = take_item(rest);
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

// A failure does not keep the later items from being applied, but none of them makes up for it.
class Application {
public:
    Application(CommandLineHost& host, ExtractorOptions& options) : host_(host), options_(options) {}

    void apply_text(const char* text, int depth)
    {
        const std::optional<std::vector<Item>> items = parse_items(split_command_line(host_.code_page(), text));
        if (!items) {
            result_ = E_INVALIDARG;
            return;
        }
        for (auto item = items->begin(); item != items->end() && !is_stopped_; ++item)
            apply_item(*item, depth);
    }

    HRESULT result() const { return result_; }

private:
    void apply_item(const Item& item, int depth)
    {
        switch (item.type) {
        case ItemType::response_file:
            return apply_file(item.value, depth + 1);
        case ItemType::help:
            host_.show_help();
            return stop(BV_E_HELP_SHOWN);
        case ItemType::word:
            host_.show_invalid_argument(item.value);
            result_ = E_INVALIDARG;
            break;
        case ItemType::run:
            options_.run_folder = item.value;
            break;
        case ItemType::no_setup:
            options_.no_setup = true;
            break;
        case ItemType::without_effect:
            break;
        }
    }

    void apply_file(const std::string& path, int depth)
    {
        if (depth > deepest_response_file)
            return stop(E_INVALIDARG);
        if (const std::optional<std::string> text = host_.read_file(path))
            apply_text(text->c_str(), depth);
        else
            result_ = BV_E_FILE_OPEN;
    }

    void stop(HRESULT result)
    {
        result_ = result;
        is_stopped_ = true;
    }

    CommandLineHost& host_;
    ExtractorOptions& options_;
    HRESULT result_ = S_OK;
    bool is_stopped_ = false;
};

} // namespace

std::vector<std::string> split_command_line(const CodePage& code_page, const char* text)
{
    std::vector<std::string> tokens;
    while (*(text = skip_blanks(text)) != '\0') {
        std::string& token = tokens.emplace_back();
        for (bool is_quoted = false; *text != '\0' && (is_quoted || !is_blank(*text)); text = code_page.next(text)) {
            if (*text != '"')
                token += code_page.character(text);
            else if (is_quoted && text[1] == '"')
                token += *++text;
            else
                is_quoted = !is_quoted;
        }
    }
    return tokens;
}

HRESULT apply_command_line(const char* arguments, CommandLineHost& host, ExtractorOptions& options)
{
    Application application(host, options);
    application.apply_text(arguments, 0);
    return application.result();
}

} // namespace wrapzo
