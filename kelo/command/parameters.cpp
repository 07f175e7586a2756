#include "command/parameters.h"

#include "runtime/sorting.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <type_traits>

namespace kelo {
namespace {

// The row's variable, if it is a text.
std::string* text_variable(const param_row& row)
{
    const auto* text = std::get_if<std::string*>(&row.value);
    return text ? *text : nullptr;
}

bool in_range(const param_row& row, int64_t number)
{
    return number >= row.minimum && number <= row.maximum;
}

void print_row(size_t number, const param_row& row)
{
    if (const std::string* text = text_variable(row))
        user_printf("%2d %-10s%-24.24s[%3ld] %s\n", number, row.name, *text, row.maximum, row.description);
    else if (row.hexadecimal)
        user_printf("%2d %-10s%#10lx [%#-5lx,%#10lx] %s\n", number, row.name, param_get(row), row.minimum, row.maximum,
                    row.description);
    else
        user_printf("%2d %-10s%10ld [%-5ld,%10ld] %s\n", number, row.name, param_get(row), row.minimum, row.maximum,
                    row.description);
}

void print_value(const param_row& row)
{
    if (const std::string* text = text_variable(row))
        user_printf("%s = '%s'\n", row.name, *text);
    else if (row.hexadecimal)
        user_printf("%s = %#lx\n", row.name, param_get(row));
    else
        user_printf("%s = %ld\n", row.name, param_get(row));
}

} // namespace

const param_row* param_find(param_table table, std::string_view name)
{
    if (const int32_t number = leading_number(name); number >= 1 && number <= std::ssize(table))
        return &table[number - 1];
    return bsearch_cmp(name, table,
                       [](const param_row& row, std::string_view key) { return strnicmp(row.name, key, key.size()); });
}

int32_t param_get(const param_row& row)
{
    return std::visit(
        []<class T>(const T* variable) {
            if constexpr (std::is_integral_v<T>)
                return static_cast<int32_t>(*variable);
            else
                return static_cast<int32_t>(variable->size());
        },
        row.value);
}

bool param_store(const param_row& row, int64_t number)
{
    if (text_variable(row) || !in_range(row, number))
        return false;
    std::visit(
        [number]<class T>(T* variable) {
            if constexpr (std::is_integral_v<T>)
                *variable = static_cast<T>(number);
        },
        row.value);
    return true;
}

bool param_set(const param_row& row, std::string_view text)
{
    if (std::string* variable = text_variable(row)) {
        if (!in_range(row, std::ssize(text)))
            return false;
        *variable = text;
        return true;
    }
    const std::optional<int64_t> number = parse_number(nexttok(text), 0);
    return number && param_store(row, *number);
}

void param_print(param_table table)
{
    user_printf("Pa Name        Value       Range       Description\n\n");
    for (size_t index = 0; index < table.size(); ++index)
        print_row(index + 1, table[index]);
    user_printf("\n\n");
}

bool param_cmd(std::string_view arguments, param_table table)
{
    const std::string_view name = nexttok(arguments);
    if (name.empty()) {
        param_print(table);
        return false;
    }
    const param_row* row = param_find(table, name);
    if (!row) {
        user_printf("Parameter not found\n");
        return false;
    }
    if (skipwhite(arguments).starts_with('='))
        nexttok(arguments);
    const std::string_view value = skipwhite(arguments);
    if (value.empty()) {
        print_value(*row);
        return false;
    }
    if (!param_set(*row, value)) {
        user_printf("Parameter out of range\n");
        return false;
    }
    return true;
}

} // namespace kelo
