#include "terminal/host_mode.h"

#include "ax25/status.h"
#include "runtime/process.h"
#include "runtime/terminal_io.h"
#include "terminal/answers.h"
#include "terminal/channels.h"
#include "terminal/monitor.h"
#include "terminal/tnc_commands.h"

namespace kelo {
namespace {

constexpr uint8_t poll_channel = 255;
constexpr uint8_t code_information = 0;
constexpr uint8_t code_command_text = 1;
constexpr uint8_t announcement = 0x08;
constexpr unsigned max_bad_headers = 7;

unsigned bad_headers = 0;

// The channel that the host program should ask next. Its own request goes before all but channel 1.
std::optional<uint8_t> channel_to_announce()
{
    for (term_channel& channel : std::span(term_state.channels).subspan(1)) {
        if (channel_has_input(channel))
            return channel.number;
        if (con_peek() >= 0)
            return std::nullopt;
    }
    return tmon_due() ? std::optional<uint8_t>(0) : std::nullopt;
}

// False when the terminal is switched off or the node is reset first.
bool await_request()
{
    bool may_announce = term_state.hostmode == HostMode::announcing;
    while (!term_state.off && !proc_ending()) {
        if (const auto channel = may_announce ? channel_to_announce() : std::nullopt) {
            term_write(std::array{*channel, announcement});
            may_announce = false;
        } else if (con_peek() >= 0) {
            return true;
        } else {
            term_idle();
        }
    }
    return false;
}

std::string read_data(size_t length)
{
    std::string data(length, '\0');
    for (char& c : data)
        c = static_cast<char>(con_wait());
    return data;
}

void answer_poll()
{
    ++host_polls.extended;
    std::string waiting;
    for (term_channel& channel : term_state.channels)
        if (channel.number == 0 ? tmon_due() : channel_has_input(channel))
            waiting += static_cast<char>(channel.number + 1);
    host_text(HostCode::text, waiting);
}

void answer_frame(uint8_t number, uint8_t code, std::string_view data)
{
    if (number >= term_state.channels.size())
        tnc_error(TncError::invalid_channel);
    else if (code == code_command_text)
        tnc_cmd(term_state.channels[number], data);
    else if (channel_send(term_state.channels[number], data))
        tnc_ok();
    else
        tnc_error(TncError::busy);
}

} // namespace

void host_step()
{
    if (!await_request())
        return;
    const uint8_t channel = con_wait();
    const uint8_t code = con_wait();
    const size_t length = con_wait() + 1;
    if (bad_headers == max_bad_headers) {
        bad_headers = 0;
        term_state.hostmode = HostMode::off;
        return;
    }
    if (code != code_information && code != code_command_text) {
        ++bad_headers;
        return;
    }
    bad_headers = 0;

    term_putc(channel);
    if (channel == poll_channel && code == code_command_text) {
        answer_poll();
        read_data(length);
    } else {
        answer_frame(channel, code, read_data(length));
    }
}

void host_mode_reset()
{
    bad_headers = 0;
}

} // namespace kelo
