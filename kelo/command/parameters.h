// Parameter tables, through which every settable value of the node is shown, checked and changed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kelo {

// A row points at its variable. A table over a record that is not global is built by a function that takes the record.
struct param_row {
    std::string_view name;
    std::variant<bool*, uint8_t*, int8_t*, uint16_t*, uint32_t*, int32_t*, std::string*> value;
    int32_t minimum; // of a text: its length
    int32_t maximum;
    std::string_view description;
    bool hexadecimal = false; // shown in hexadecimal
};

// Sorted by name, whatever the case.
using param_table = std::span<const param_row>;

// The row with this number, counted from 1, or else the one that a halving search finds for this abbreviation.
const param_row* param_find(param_table table, std::string_view name);

// The row's value; the length of a text.
int32_t param_get(const param_row& row);

// Stores a number in a row that is no text. False, and nothing changes, when it is out of range.
bool param_store(const param_row& row, int64_t number);

// Sets the row from typed text: decimal, hexadecimal after "0x", octal after "0". False, and nothing changes, when that
// is no number or out of range.
bool param_set(const param_row& row, std::string_view text);

// Lists the table with its values and ranges.
void param_print(param_table table);

// The parameter command: nothing lists the table, a name shows one value, "name [=] value" sets it.
// True when a value was set, so that the caller applies and saves it.
bool param_cmd(std::string_view arguments, param_table table);

} // namespace kelo
