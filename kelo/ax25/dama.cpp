#include "ax25/dama.h"

#include "ax25/dama_round.h"
#include "ax25/frame.h"
#include "command/parameters.h"
#include "os/file.h"
#include "port/port.h"
#include "runtime/process.h"
#include "runtime/state_file.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::string_view parameter_file = "dama.cfg";
constexpr size_t parameter_block_size = 6;
constexpr size_t parameter_file_size = dama_round_count * parameter_block_size;

constexpr size_t round_stack = 800;
constexpr unsigned broadcast_reserve = 80;

std::array<dama_round, dama_round_count> rounds;

dama_round* round_numbered(int number)
{
    return number >= 1 && number <= dama_round_count ? &rounds[number - 1] : nullptr;
}

std::array<param_row, 5> parameter_table(DamaParameters& parameters)
{
    return {{
        {"csper", &parameters.csper, 10, 240, "[s] Connectslot period."},
        {"dslot", &parameters.dslot, 0, 5000, "[ms] Connectslot length. 0: off"},
        {"minpoll", &parameters.minpoll, 0, 30, "[s] minimal poll time for inactive users"},
        {"rxdelay", &parameters.rxdelay, 0, 250, "[ms] Rxdelay"},
        {"txdpri", &parameters.txdpri, 1, 8, "1 slow, 2 norm, .. , 8 max"},
    }};
}

// A value out of its range keeps the default, as does a block that is cut.
void load_parameters()
{
    const std::vector<uint8_t> content =
        file_read(parameter_file, parameter_file_size).value_or(std::vector<uint8_t>());
    ByteReader reader(content);
    for (dama_round& round : rounds) {
        if (reader.remaining() < parameter_block_size)
            return;
        const auto table = parameter_table(round.parameters);
        param_store(*param_find(table, "dslot"), reader.u16_le());
        for (const std::string_view name : {"minpoll", "txdpri", "csper", "rxdelay"})
            param_store(*param_find(table, name), reader.u8());
    }
}

void save_parameters()
{
    std::array<uint8_t, parameter_file_size> content;
    ByteWriter writer(content);
    for (const dama_round& round : rounds) {
        const DamaParameters& parameters = round.parameters;
        writer.u16_le(parameters.dslot);
        writer.bytes(std::array{parameters.minpoll, parameters.txdpri, parameters.csper, parameters.rxdelay});
    }
    state_save(parameter_file, content);
}

// HDLC comes here too and must not wait for a stack; without one, the round's next user or frame tries again.
void wake(dama_round& round)
{
    if (round.process)
        proc_trigger(round.process);
    else if (stack_avail() > 0)
        round.process = proc_spawn<dama_roundproc>(formatted("DAMA%d", round.number), round_stack, round);
}

void list_users(const dama_round& round)
{
    if (round.users.empty())
        return;
    // Collected first: users come and go while the listing waits for its reader.
    std::string text = formatted("Round %d: %d Connects.\r", round.number, round.users.size());
    text += formatted("\r%5sPo:User        wait  prio   win retry  resp\r\r", "");
    for (const auto& user : round.users)
        text += formatted("%5s%2d:%-10.10a%6d%6d%6d%6d%6ld\r", "", user->link->port, user->link->remote(), user->waited,
                          user->priority, user->window, user->retries, user->response_time);
    user_print(text + '\r');
}

void dama_show(dama_round& round, std::string_view setting)
{
    if (!user_is_sysop()) {
        list_users(round);
        return;
    }
    if (setting.empty())
        user_printf("DAMA Round %d:\r\r", round.number);
    if (param_cmd(setting, parameter_table(round.parameters)))
        save_parameters();
}

} // namespace

void dama_reset()
{
    for (int number = 1; number <= dama_round_count; ++number) {
        dama_round& round = *round_numbered(number) = {};
        round.number = number;
    }
}

void dama_init()
{
    dama_reset();
    load_parameters();
}

void dama_user(l2link& link)
{
    dama_round* round = round_numbered(port_dama(link.port));
    if (!round)
        return;
    link.local().ssid_byte &= ~ssid_not_dama;
    link.dama = dama_slave + round->number;
    auto& users = round->users;
    const size_t place = users.empty() ? 0 : round->current + 1;
    users.insert(users.begin() + place, std::make_shared<DamaUser>(DamaUser{.link = &link, .window = link.window}));
    wake(*round);
}

void dama_leave(l2link& link)
{
    dama_round& round = *round_numbered(link.dama - dama_slave);
    auto& users = round.users;
    const auto user = std::ranges::find(users, &link, &DamaUser::link);
    if (user == users.end())
        return;
    (*user)->link = nullptr;
    link.local().ssid_byte |= ssid_not_dama;
    const size_t successor = user - users.begin();
    users.erase(user);
    round.current = round.ready_cursor = successor < users.size() ? successor : 0;
}

bool dama_queue(int round, int port, ByteView frame)
{
    dama_round* holder = round_numbered(round);
    if (!holder || port_dama(port) != round) {
        port_set_damaround(port, 0);
        return false;
    }
    buffer* copy = sgetbuf(broadcast_reserve);
    if (!copy)
        return false;
    ByteWriter writer(copy->data);
    writer.bytes(frame);
    copy->length = writer.size();
    copy->port = port;
    qwrite(holder->broadcasts, copy);
    wake(*holder);
    return true;
}

void l2_damacheck(l2link& link, const buffer& frame)
{
    if (link.in_dama_round())
        return;
    link.dama = from_dama_master(frame_path(frame)) ? dama_slave : dama_none;
    if (link.dama == dama_slave && has_poll_final(frame))
        port_damaslave(link.port, 1);
}

void dama_cmd(std::string_view arguments)
{
    const std::string_view word = nexttok(arguments);
    if (word.empty()) {
        for (dama_round& round : rounds)
            dama_show(round, {});
    } else if (dama_round* round = round_numbered(leading_number(word))) {
        dama_show(*round, skipwhite(arguments));
    } else {
        user_printf("Round number must be between 1 and %d\r", dama_round_count);
    }
}

} // namespace kelo
