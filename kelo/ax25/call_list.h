// Lists of callsigns that admit only the stations on them ('+') or all but those ('-'). SSIDs play no part.
#pragma once

#include "runtime/callsign.h"

#include <string>
#include <vector>

namespace kelo {

constexpr size_t calllist_capacity = 52;

// A list without calls admits everybody.
struct calllist {
    char mode = '-';
    std::vector<ax25_addr> calls; // sorted
};

constexpr std::string_view connect_list_file = "CONNECT.LST";
constexpr std::string_view digipeat_list_file = "DIGIPEAT.LST";
constexpr std::string_view monitor_list_file = "MONITOR.LST";

inline calllist connect_list;  // who may connect to or through the node
inline calllist digipeat_list; // whose frames are repeated
inline calllist monitor_list;  // whose frames the terminal shows

// Empties the three lists.
void calllists_reset();

// Whether the word starts with '+' or '-'.
bool is_plusminus(std::string_view word);

// The list that the words "+|- call..." describe. Anything else gives the empty list.
calllist calllist_make(std::span<const std::string_view> words);

// Replaces the list by the file's. Without a file it stays as it is.
void calllist_load(calllist& list, std::string_view file);

// Writes the list, or deletes the file for an empty one. False when it cannot be written.
bool calllist_save(const calllist& list, std::string_view file);

// The mode and the calls; empty for the empty list. A call is added only while more than 10 of `size` characters are
// left.
std::string calllist_text(const calllist& list, size_t size = std::string::npos);

bool calllist_allows(const calllist& list, const ax25_addr& station);

} // namespace kelo
