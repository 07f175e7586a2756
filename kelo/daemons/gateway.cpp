#include "daemons/gateway.h"

#include "ax25/indication.h"
#include "os/file.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/handle_pool.h"
#include "session/outgoing.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::size_t channel_count = 4;
constexpr std::size_t channel_stack = 1024;
constexpr std::size_t max_script_name = 79;
constexpr std::size_t max_line_length = 256;
constexpr std::size_t max_connect_words = 10;
constexpr unsigned send_reserve = 150;
constexpr std::uint32_t send_retry_ms = 10000;
constexpr std::uint32_t closing_ms = 100;

struct Channel {
    char letter = 'A';
    pcb* process = nullptr;
    ax25_addr call{};
    std::uint32_t state = 0;
    l7_handle* handle = nullptr;
    bool connected = false;
    unsigned connections = 0; // tells one connection from the next while a sender waits
};

struct Gateway {
    std::string script;
    pcb* daemon = nullptr;
    std::array<Channel, channel_count> channels{};
    bool quit = false;
    unsigned running = 0;
};

Gateway gateway;

struct Event {
    std::string name;
    std::optional<std::string_view> information;
};

// The channel that the next word, "X:", names. Null when there is none.
Channel* gw_channel(std::string_view& arguments)
{
    const char letter = arguments.empty() ? '\0' : arguments.front();
    arguments.remove_prefix(std::min<std::size_t>(1, arguments.size()));
    arguments = skipwhite(arguments.substr(arguments.starts_with(':') ? 1 : 0));
    const auto found = std::ranges::find(gateway.channels, to_upper(letter), &Channel::letter);
    if (found != gateway.channels.end())
        return &*found;
    netlog("invalid channel '%c'", letter);
    return nullptr;
}

void connect(Channel& channel, std::string_view words)
{
    if (channel.handle || gateway.quit)
        return;
    l7_handle* handle =
        l7_open(nullptr, channel.process, channel.call, l7_nodecall(), argwords(words, max_connect_words));
    if (!handle)
        return;
    // A layer may wait while it sets up the connection, and the other channels go on meanwhile.
    if (channel.handle || gateway.quit)
        return l7_close(handle);
    channel.handle = handle;
    ++channel.connections;
    proc_trigger(channel.process);
}

void send(Channel& channel, std::string_view information)
{
    const auto is_open = [&channel, connection = channel.connections] {
        return channel.connected && channel.connections == connection && !gateway.quit;
    };
    while (is_open() && !l7_cansend(channel.handle))
        proc_wait_ms(send_retry_ms);
    if (is_open())
        l7_send_text(channel.handle, information, send_reserve);
}

void wait_seconds(std::int32_t seconds)
{
    for (; seconds > 0 && !gateway.daemon->stop && !gateway.quit; --seconds)
        proc_sleep(1000);
}

void act_on_channel(char command, std::string_view arguments, const Event& event)
{
    Channel* channel = gw_channel(arguments);
    if (!channel)
        return;
    if (command == 'c') {
        connect(*channel, arguments);
    } else if (command == 'd' && channel->handle) {
        l7_disc(channel->handle);
    } else if (command == 'q') {
        send(*channel, formatted("%-1.255s\r", arguments));
    } else if (command == 's') {
        channel->state = leading_number(arguments);
        netlog("s -> %u", channel->state);
    } else if (command == 't' && event.information) {
        send(*channel, *event.information);
    }
}

void execute(Channel& channel, const Event& event, std::string_view word, std::string_view arguments)
{
    switch (const char command = word.empty() ? '\0' : to_lower(word.front())) {
    case 'b':
        gateway.quit = true;
        proc_trigger(gateway.daemon);
        break;
    case 'i':
        if (!channel.handle)
            channel.call = ax25_aton(arguments);
        break;
    case 'w':
        wait_seconds(leading_number(arguments));
        break;
    case 'c':
    case 'd':
    case 'q':
    case 's':
    case 't':
        act_on_channel(command, arguments, event);
        break;
    default:
        netlog("%c:%s '%s' is no TRELVO command", channel.letter, event.name, word);
    }
}

// The command of a script line, if the line is meant for this channel and event.
std::optional<std::string_view> command_for(std::string_view line, const Channel& channel, const Event& event)
{
    if (line.size() < 2 || to_upper(line[0]) != channel.letter || line[1] != ':')
        return std::nullopt;
    line.remove_prefix(2);
    if (!equals_nocase(nexttok(line), event.name))
        return std::nullopt;
    line = trim(line);
    if (!line.starts_with('"') || !event.information)
        return line;

    const std::size_t closing = line.find('"', 1);
    if (closing == std::string_view::npos) {
        netlog("'\"' missing");
        return std::nullopt;
    }
    if (wildcmp(line.substr(1, closing - 1), *event.information) != 0)
        return std::nullopt;
    return line.substr(closing + 1);
}

// The next line without its end. Empty lines count, and CR LF is one end.
std::optional<std::string> next_line(File& script)
{
    int c = script.get();
    if (c < 0)
        return std::nullopt;
    std::string line;
    for (; c >= 0 && c != '\n'; c = script.get())
        if (line.size() < max_line_length)
            line += static_cast<char>(c);
    return line;
}

void gw_run(Channel& channel, std::string_view base_name, std::optional<std::string_view> information = std::nullopt)
{
    const Event event{channel.state == 0 ? std::string(base_name) : formatted("%s%lu", base_name, channel.state),
                      information};
    File script(gateway.script, FileMode::read);
    for (unsigned number = 1; const auto line = next_line(script); ++number) {
        auto command = command_for(*line, channel, event);
        if (!command)
            continue;
        const std::string_view word = nexttok(*command);
        const std::string_view arguments = skipwhite(*command);
        netlog("Line %d: %s %s %s", number, event.name, word, arguments);
        execute(channel, event, word, arguments);
    }
}

void handle_received(Channel& channel, const buffer& received)
{
    if (!received.is_indication()) {
        gw_run(channel, "oninfo", text_of(received.received_info()));
    } else if (l7_is_end(received)) {
        channel.connected = false;
        channel.handle = nullptr;
        gw_run(channel, "ondisconnect");
    } else if (indication_of(received) == Indication::connected) {
        channel.connected = true;
        gw_run(channel, "onconnect");
    }
}

void serve_channel(Channel& channel)
{
    while (gateway.running < channel_count && !gateway.quit)
        proc_await();
    gw_run(channel, "onstart");

    while (!gateway.quit) {
        if (const OwnedBuffer received{channel.handle ? l7_recv(channel.handle) : nullptr}) {
            handle_received(channel, *received);
            proc_tick();
        } else {
            proc_await();
        }
    }

    channel.connected = false;
    if (channel.handle)
        l7_close(std::exchange(channel.handle, nullptr));
    channel.process = nullptr;
    --gateway.running;
    proc_trigger(gateway.daemon);
}

void wake_channels()
{
    for (const Channel& channel : gateway.channels)
        proc_trigger(channel.process);
}

} // namespace

int32_t xcmd_trelvo(Arguments argv)
{
    pcb& self = *proc_current();
    self.stop = false;
    gateway = {.script = std::string(argv.size() == 2 ? argv[1].substr(0, max_script_name) : "trelvo.net"),
               .daemon = &self};
    for (Channel& channel : gateway.channels) {
        channel.letter = static_cast<char>('A' + gateway.running);
        channel.call = l7_nodecall();
        channel.process = proc_spawn<serve_channel>(formatted("TRELVO(%c)", channel.letter), channel_stack, channel);
        ++gateway.running;
    }
    wake_channels();

    while (!gateway.quit && !self.stop && !proc_ending())
        proc_await();
    gateway.quit = true;
    wake_channels();
    while (gateway.running > 0)
        proc_await();
    proc_sleep(closing_ms);
    return 0;
}

} // namespace kelo
