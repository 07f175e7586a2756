// The node's log: KELO.LOG, the report node, and whoever listens to the monitor feed.
#pragma once

#include "runtime/format.h"

namespace kelo {

struct LogHooks {
    // Sends a '>' line to the report node.
    void (*report)(std::string_view text) = [](std::string_view) {};
};

inline LogHooks log_hooks;

void vnetlog(std::string_view format, const std::source_location& where, FormatArguments arguments);

// Reports to the log listeners. A format that starts with '!' is also written to KELO.LOG, one that starts with '>' is
// also sent to the report node. When one process logs from the same place several times in a row, the file gets the
// first line and a count, whatever the values. Never switches processes.
template <class... Args>
void netlog(Format<Args...> format, const Args&... arguments)
{
    vnetlog(format.text, format.where, {FormatArgument(arguments)...});
}

// Logs a text typed by the operator like a '!' line. It counts as a repeat only when the text is the same.
void netlog_note(std::string_view text);

// Has the next '!' line written even if it repeats the last one.
void netlog_reset();

// Forgets the last line and its repeats, as at the node's start.
void netlog_forget();

} // namespace kelo
