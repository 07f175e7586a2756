#include "terminal/terminal.h"

#include "ax25/tnc_config.h"
#include "runtime/console.h"
#include "runtime/process.h"
#include "runtime/terminal_io.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "session/banner.h"
#include "terminal/answers.h"
#include "terminal/channels.h"
#include "terminal/host_mode.h"
#include "terminal/line_editor.h"
#include "terminal/monitor.h"
#include "terminal/slip.h"
#include "terminal/tnc_commands.h"

namespace kelo {
namespace {

constexpr int escape = 27;

term_channel& current_channel()
{
    return term_state.channels[term_state.current];
}

bool monitor_wants_screen()
{
    const bool in_conversation = term_state.current != 0 && current_channel().connected();
    return (!in_conversation || tnc_options.monitor_connected) && tmon_due();
}

// What the terminal does while nothing is typed.
void show_traffic()
{
    if (monitor_wants_screen())
        tmon_poll();
    else if (!channel_has_input(current_channel()))
        term_idle();
    task_switch();
    while (const OwnedBuffer received{channel_recv(current_channel())})
        tnc_received(current_channel().number, *received);
}

void read_data(int first_byte)
{
    if (first_byte == slip_end && tnc_options.slip) {
        termslip_rx();
        return;
    }
    const TypedLine line = line_edit(true);
    if (line.end != LineEnd::cancelled && !channel_send(current_channel(), line.text))
        tnc_error(TncError::busy);
}

void read_command()
{
    cprintf("* ");
    con_getc();
    const TypedLine line = line_edit(false);
    switch (line.end) {
    case LineEnd::cancelled:
        term_echo("\b\b \b");
        break;
    case LineEnd::slip_end:
        read_data(slip_end);
        break;
    case LineEnd::entered:
        tnc_cmd(current_channel(), line.text);
        if (in_host_mode())
            banner();
        break;
    }
}

void dialogue_step()
{
    const int byte = con_peek();
    if (byte < 0)
        show_traffic();
    else if (byte == escape)
        read_command();
    else
        read_data(byte);
}

// False when the node is ending. The trigger that told so may have been taken here, so the caller must not wait again.
bool pause_while_off()
{
    if (!term_state.off)
        return !proc_ending();
    tmon_listen(false);
    while (term_state.off && !proc_ending())
        proc_await();
    tmon_listen(tnc_options.monitor != 0);
    return !proc_ending();
}

// The banner travels through the monitor feed.
void greet()
{
    tmon_listen(true);
    banner();
    while (tmon_due())
        tmon_poll();
    tmon_listen(tnc_options.monitor != 0);
}

} // namespace

void term_main(size_t channel_count)
{
    term_state.running = true;
    term_state.hostmode = HostMode::off;
    term_channels_init(channel_count);
    pause_while_off();
    greet();
    while (term_state.running && pause_while_off()) {
        if (in_host_mode())
            host_step();
        else
            dialogue_step();
    }
    tmon_listen(false);
}

void cmd_term(std::string_view arguments)
{
    if (!trim(arguments).empty()) {
        term_state.off = leading_number(arguments) == 0;
        proc_trigger(term_state.process);
    }
    user_printf("Terminal is %s\n", term_state.off ? "OFF" : "ON");
}

} // namespace kelo
