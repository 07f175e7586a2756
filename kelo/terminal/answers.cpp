#include "terminal/answers.h"

#include "ax25/indication.h"
#include "ax25/tnc_config.h"
#include "os/error.h"
#include "runtime/console.h"
#include "runtime/state_file.h"
#include "runtime/terminal_io.h"
#include "terminal/channels.h"

#include <array>

namespace kelo {
namespace {

constexpr std::array<std::string_view, 16> error_texts{
    "INVALID CALLSIGN",
    "MESSAGE TO LONG",
    "INVALID PARAMETER",
    "NO SOURCE CALLSIGN",
    "INVALID COMMAND: %s",
    "NOT WHILE CONNECTED",
    "INVALID VALUE: %s",
    "NO MESSAGE AVAILABLE",
    "INVALID CHANNEL NUMBER",
    "TNC BUSY - LINE IGNORED",
    "CHANNEL ALREADY CONNECTED",
    "STATION ALREADY CONNECTED",
    "INVALID EXTENDED COMMAND: %s",
    "CHANNEL NOT CONNECTED",
    "NO MODEM ON PORT %1.1s",
    "FILE NOT FOUND: %s",
};

void host_info(HostCode code, ByteView info)
{
    // The length byte cannot say 0, or more than 256.
    if (info.empty() || info.size() > max_info_length)
        info = bytes_of(" ");
    std::string answer{static_cast<char>(code), static_cast<char>(info.size() - 1)};
    term_write(bytes_of(answer.append(text_of(info))));
}

void term_info(ByteView info)
{
    std::string text;
    for (const char c : text_of(info)) {
        text += c;
        if (c == '\r' && tnc_options.auto_linefeed)
            text += '\n';
    }
    term_write(bytes_of(text));
}

void tnc_linkmsg(int channel, const buffer& indication)
{
    const IndicationRecord record = indication_read(indication);
    std::string text = indication_text(record, channel, tnc_options.multi_port);
    if (tnc_options.time_stamps)
        text += formatted(" - %lt", record.time);
    if (in_host_mode())
        host_text(HostCode::link_message, text);
    else
        cprintf("* %s *\n%c", text, bell);
}

} // namespace

void tnc_ok()
{
    if (in_host_mode())
        term_putc(static_cast<uint8_t>(HostCode::success));
}

void tnc_reply(std::string_view text)
{
    if (in_host_mode())
        host_text(HostCode::text, text);
    else
        cprintf("* %s *\n", text);
}

std::string tnc_error_text(TncError error, std::string_view argument)
{
    return formatted(TableFormat{error_texts[static_cast<size_t>(error)]}, argument);
}

void tnc_error(TncError error, std::string_view argument)
{
    const std::string text = tnc_error_text(error, argument);
    if (in_host_mode())
        host_text(HostCode::error, text);
    else
        cprintf("* %s *%c\n", text, bell);
}

void tnc_unsaved(std::string_view file)
{
    if (!in_host_mode())
        cprintf("* %s *\n", formatted(unsaved_notice, file, os_error_text()));
}

void host_text(HostCode code, std::string_view text)
{
    // A NUL ends the answer, so one inside a stranger's callsign would put the host program out of step.
    std::string answer(text);
    std::erase(answer, '\0');
    term_write(bytes_of(static_cast<char>(code) + answer + '\0'));
}

void tnc_info(HostCode code, ByteView info)
{
    if (in_host_mode())
        host_info(code, info);
    else
        term_info(info);
}

void tnc_received(int channel, const buffer& received)
{
    if (received.is_indication())
        tnc_linkmsg(channel, received);
    else
        tnc_info(HostCode::info, received.received_info());
}

} // namespace kelo
