#include "tests/support/convers_server.h"

#include "command/module.h"
#include "convers/output.h"
#include "convers/permlink.h"
#include "convers/server.h"
#include "session/user_table.h"
#include "tests/support/processes.h"

namespace kelo::test {
namespace {

constexpr unsigned max_stations = 12;

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void Chatter::type(std::string_view text)
{
    const std::string bytes = replaced(std::string(text), {&host_mark, 1}, host_prefix);
    for (std::size_t at = 0; at < bytes.size() && disconnects == 0; at += max_info_length)
        send(std::string_view(bytes).substr(at));
}

std::string Chatter::read()
{
    return replaced(take_output(), host_prefix, {&host_mark, 1});
}

std::string Chatter::ask(std::string_view line)
{
    type(std::string(line) + '\r');
    return read();
}

ConversServer::ConversServer()
{
    if (user_limit() == 0)
        start_sessions(max_stations);
    start();
}

ConversServer::~ConversServer()
{
    stop();
    for (Chatter& station : stations_) {
        station.stalled = false;
        if (station.disconnects++ == 0)
            station.indicate(Indication::disconnected);
    }
    run_until([] { return user_count() == 0; });
    settle();
}

void ConversServer::start()
{
    static constexpr std::string_view argv[] = {"conversd", "N0NODE-5"};
    spawn("conversd", [] { xcmd_conversd(argv); });
    settle();
}

void ConversServer::stop()
{
    plug_command("cvstop", "");
    settle();
}

Chatter& ConversServer::connect(std::string_view call, bool sysop)
{
    Chatter& station = stations_.emplace_back(call);
    station.connect();
    station.owner->user->sysop = sysop;
    station.read();
    return station;
}

Chatter& ConversServer::enter(std::string_view call, int channel, bool sysop)
{
    Chatter& user = connect(call, sysop);
    user.ask(formatted("convers %d", channel));
    return user;
}

Chatter& ConversServer::link(std::string_view name, std::string_view features)
{
    if (!permlink_find(name))
        permlink_add(name, {.port = port_passive, .call = ax25_aton(name)});
    Chatter& host = connect(name);
    host.type(formatted("convers\r^HOST %s Rev1 %s\r", name, features));
    return host;
}

} // namespace kelo::test
