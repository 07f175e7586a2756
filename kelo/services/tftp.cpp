#include "services/tftp.h"

#include "runtime/path.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "services/resolver.h"
#include "services/tftp_transfer.h"

#include <utility>

namespace kelo {
namespace {

constexpr size_t max_host_length = 81;
constexpr size_t max_line_length = 255;
constexpr size_t max_words = 5;
constexpr int command_name_width = 8;

struct tftp_session : TftpSettings {
    std::string host;         // as the user typed it
    int32_t max_timeout = 25; // only shown
    bool connected = false;
    bool verbose = false;
    bool quit = false;
};

// The first of a handler's words is the command as it was typed.
struct Command {
    std::string_view name;
    std::string_view help;
    void (*run)(tftp_session& session, Arguments words);
};

struct ModeName {
    std::string_view word;
    std::string_view mode;
};

constexpr auto mode_names = std::to_array<ModeName>(
    {{"ascii", "netascii"}, {"netascii", "netascii"}, {"binary", "octet"}, {"image", "octet"}, {"octet", "octet"}});

std::string_view on_off(bool flag)
{
    return flag ? "on" : "off";
}

bool names_host(std::string_view word)
{
    return word.find(':') != std::string_view::npos;
}

bool select_host(tftp_session& session, std::string_view host)
{
    const auto address = host.size() <= max_host_length ? resolve_host(host) : std::nullopt;
    if (!address)
        return false;
    session.server.address = *address;
    session.host = host;
    session.connected = true;
    return true;
}

// The file part of "host:file", after connecting to the host, or all of a plain name. Nothing for an unknown host.
std::optional<std::string_view> remote_file(tftp_session& session, std::string_view word)
{
    if (!names_host(word))
        return word;
    const std::string_view host = word.substr(0, word.find(':'));
    if (select_host(session, host))
        return word.substr(host.size() + 1);
    user_printf("tftp: %s: ", host);
    return std::nullopt;
}

void connect(tftp_session& session, Arguments words)
{
    if (words.size() != 2 && words.size() != 3) {
        user_printf("usage: tftp <IP-address> [port]\n");
        return;
    }
    session.connected = false;
    if (!select_host(session, words[1])) {
        user_printf("%s: unknown host\n", words[1]);
        return;
    }
    const int32_t port = words.size() == 3 ? leading_number(words[2]) : session.server.port;
    session.connected = port > 0 && port <= UINT16_MAX;
    if (session.connected)
        session.server.port = port;
    else
        user_printf("%s: bad port number\n", words[2]);
}

void get_file(tftp_session& session, std::string_view word, std::optional<std::string_view> local_name)
{
    const auto remote = remote_file(session, word);
    if (!remote)
        return;
    const std::string_view local = local_name.value_or(path_base(*remote));
    if (session.verbose)
        user_printf("getting from %s:%s to %s [%s]\n", session.host, *remote, local, session.mode);
    user_flush();
    tftp_get(session, *remote, local);
}

void get(tftp_session& session, Arguments words)
{
    const Arguments files = words.subspan(1);
    if (files.empty() || (!session.connected && !std::ranges::all_of(files, names_host))) {
        user_printf("usage: %s host:file host:file ... file, or\n", words[0]);
        user_printf("       %s file file ... file if connected\n", words[0]);
    } else if (files.size() == 2) {
        get_file(session, files[0], files[1]);
    } else {
        for (const std::string_view file : files)
            get_file(session, file, std::nullopt);
    }
}

// `shown` names the file when it cannot be opened.
void put_file(const tftp_session& session, std::string_view local, std::string_view remote, std::string_view shown)
{
    File file(local, FileMode::read);
    if (!file) {
        user_printf("tftp: cannot open file '%s'\n", shown);
        return;
    }
    if (session.verbose)
        user_printf("putting %s to %s:%s [%s]\n", local, session.host, remote, session.mode);
    user_flush();
    tftp_put(session, file, remote);
}

void put_files(const tftp_session& session, Arguments sources, std::string_view target)
{
    if (sources.size() <= 1) {
        const std::string_view local = sources.empty() ? path_base(target) : sources.front();
        return put_file(session, local, target, local);
    }
    for (const std::string_view source : sources) {
        const std::string remote = formatted("%s/%s", target, path_base(source));
        put_file(session, source, remote, remote);
    }
}

void put(tftp_session& session, Arguments words)
{
    const Arguments sources = words.size() < 2 ? Arguments() : words.subspan(1, words.size() - 2);
    if (words.size() < 2 || (names_host(words.back()) && std::ranges::any_of(sources, names_host))) {
        user_printf("usage: %s file ... host:target, or\n", words[0]);
        user_printf("       %s file ... target (when already connected)\n", words[0]);
        return;
    }
    const auto target = remote_file(session, words.back());
    if (target && session.connected)
        put_files(session, sources, *target);
    else if (target)
        user_printf("No target machine specified.\n");
}

void set_mode(tftp_session& session, std::string_view mode)
{
    session.mode = mode;
    if (session.verbose)
        user_printf("mode set to %s\n", mode);
}

void mode(tftp_session& session, Arguments words)
{
    if (words.size() == 1) {
        user_printf("Using %s mode to transfer files.\n", session.mode);
        return;
    }
    if (words.size() == 2) {
        const auto name = std::ranges::find(mode_names, words[1], &ModeName::word);
        if (name != mode_names.end())
            return set_mode(session, name->mode);
        user_printf("%s: unknown mode\n", words[1]);
    }
    user_printf("usage: %s [", words[0]);
    std::string_view separator = " ";
    for (const ModeName& name : mode_names)
        user_printf("%s%s", std::exchange(separator, " | "), name.word);
    user_printf(" ]\n");
}

void set_number(int32_t& setting, Arguments words)
{
    if (words.size() == 1)
        user_printf("value: %d\n", setting);
    else if (words.size() > 2)
        user_printf("usage: %s <value>\n", words[0]);
    else if (const int32_t value = leading_number(words[1]); value >= 0)
        setting = value;
    else
        user_printf("%s: bad value\n", words[1]);
}

void status(tftp_session& session, Arguments)
{
    if (session.connected)
        user_printf("Connected to %s.\n", session.host);
    else
        user_printf("Not connected.\n");
    user_printf("Mode: %s Verbose: %s Tracing: %s\n", session.mode, on_off(session.verbose), on_off(session.trace));
    user_printf("Rexmt-interval: %d seconds, Max-timeout: %d seconds\n", session.rexmt, session.max_timeout);
}

void toggle(bool& flag, std::string_view name)
{
    flag = !flag;
    user_printf("%s %s.\n", name, on_off(flag));
}

void help(tftp_session& session, Arguments words);

constexpr auto commands = std::to_array<Command>({
    {"?", "print help information", help},
    {"ascii", "set mode to netascii", [](tftp_session& s, Arguments) { set_mode(s, "netascii"); }},
    {"binary", "set mode to octet", [](tftp_session& s, Arguments) { set_mode(s, "octet"); }},
    {"connect", "connect to remote tftp", connect},
    {"get", "receive file", get},
    {"mode", "set file transfer mode", mode},
    {"put", "send file", put},
    {"quit", "exit tftp", [](tftp_session& s, Arguments) { s.quit = true; }},
    {"rexmt", "set per-packet retransmission timeout", [](tftp_session& s, Arguments w) { set_number(s.rexmt, w); }},
    {"status", "show current status", status},
    {"timeout", "set total retransmission timeout", [](tftp_session& s, Arguments w) { set_number(s.max_timeout, w); }},
    {"trace", "toggle packet tracing", [](tftp_session& s, Arguments) { toggle(s.trace, "Packet tracing"); }},
    {"verbose", "toggle verbose mode", [](tftp_session& s, Arguments) { toggle(s.verbose, "Verbose mode"); }},
});

// Null unless `word` abbreviates exactly one command.
const Command* find_command(std::string_view word)
{
    const auto abbreviated = [word](const Command& command) { return starts_with_nocase(command.name, word); };
    return std::ranges::count_if(commands, abbreviated) == 1 ? &*std::ranges::find_if(commands, abbreviated) : nullptr;
}

void help(tftp_session&, Arguments words)
{
    if (words.size() == 1) {
        user_printf("Commands may be abbreviated.  Commands are:\n\n");
        for (const Command& command : commands)
            user_printf("%-*s\t%s\n", command_name_width, command.name, command.help);
    }
    for (const std::string_view word : words.subspan(1)) {
        if (const Command* command = find_command(word))
            user_printf("%s\n", command->help);
        else
            user_printf("?Invalid help command %s\n", word);
    }
}

void converse(tftp_session& session)
{
    while (!session.quit) {
        user_printf("tftp> ");
        const auto line = user_getline(max_line_length);
        if (!line)
            return;
        const std::vector<std::string_view> words = argwords(*line, max_words);
        if (words.empty())
            continue;
        if (const Command* command = find_command(words.front()))
            command->run(session, words);
        else
            user_printf("?Invalid command\n");
    }
}

bool is_transfer(std::string_view word)
{
    return equals_nocase(word, "get") || equals_nocase(word, "put");
}

} // namespace

int32_t tftp(Arguments argv)
{
    tftp_session session;
    Arguments words = argv.size() > 1 && argv[1] == "-i" ? argv.subspan(1) : argv;
    const size_t connect_words = std::min<size_t>(words.size(), words.size() > 2 && is_transfer(words[2]) ? 2 : 3);
    if (connect_words > 1)
        connect(session, words.first(connect_words));

    words = words.subspan(connect_words);
    if (words.empty())
        converse(session);
    else if (is_transfer(words.front()))
        find_command(words.front())->run(session, words);
    else
        user_printf("get or put expectet instead of '%s'\n", words.front());
    return 0;
}

} // namespace kelo
