#include "tests/support/fake_connection.h"

#include "ax25/frame.h"
#include "ax25/hdlc.h"
#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "session/handle_pool.h"
#include "session/session_io.h"
#include "tests/support/processes.h"

#include <utility>

namespace kelo::test {
namespace {

FakeConnection& fake(void* object)
{
    return *static_cast<FakeConnection*>(object);
}

void deliver(FakeConnection& connection, buffer* buf)
{
    qwrite(connection.incoming, buf);
    proc_trigger(connection.owner);
}

void deliver(FakeConnection& connection, Indication code)
{
    buffer* indication = getbuf();
    indication_write(*indication, {.code = code, .path = {.dest = connection.call, .source = l2_mycall()}});
    connection.ended = connection.ended || l7_is_end(*indication);
    deliver(connection, indication);
}

void disconnect(void* object)
{
    if (fake(object).disconnects++ == 0)
        deliver(fake(object), Indication::disconnected);
}

buffer* receive(void* object)
{
    buffer* received = qread(fake(object).incoming);
    if (received && l7_is_end(*received))
        qclear(fake(object).incoming);
    return received;
}

bool take_frame(void* object, buffer* frame)
{
    fake(object).frames.emplace_back(text_of(frame->info()));
    freebuf(frame);
    return true;
}

} // namespace

const l7_methods FakeConnection::methods{
    .name = "FAKE",
    .type = Layer::netrom,
    .accept = [](void* object) { fake(object).accepted = true; },
    .refuse = [](void* object) { fake(object).refused = true; },
    .disc = disconnect,
    .recv = receive,
    .send = take_frame,
    .cansend = [](void* object) { return !fake(object).stalled; },
    .status =
        [](void* object) {
            const FakeConnection& connection = fake(object);
            return l7_stat{.rxwaiting = connection.incoming.count,
                           .state = connection.ended ? l7_state_disconnected : l7_state_connected};
        },
    .setowner = [](void* object, pcb* process) { fake(object).owner = process; },
    .owner =
        [](void* object) {
            ++fake(object).owner_asked;
            return fake(object).owner;
        },
    .port = [](void* object) { return fake(object).port; },
    .peer = [](void* object) { return fake(object).call; },
    .peerpath = [](void* object) { return l7_path_text(fake(object).call, std::nullopt); },
};

void start_sessions(unsigned users, std::size_t stacks)
{
    constexpr std::size_t own_stacks = 2;
    start_processes(stacks + own_stacks);
    buf_init(usual_reserve, 300);
    l2_portinit();
    l2_init(11, 20);
    l2_setlocalall("N0NODE");
    users_init(users);
    l7_reset(users * 15 / 8);
    l7_start();
    proc_new("TIMER", user_timer, max_stack_request);
    settle();
}

FakeConnection::~FakeConnection()
{
    if (owner && owner->exists)
        end_processes();
}

bool FakeConnection::connect(std::uint8_t service)
{
    if (!l7_newuser(this, methods, service))
        return false;
    ended = false;
    indicate(Indication::connected);
    return true;
}

void FakeConnection::indicate(Indication code)
{
    deliver(*this, code);
    settle();
}

void FakeConnection::send(std::string_view text)
{
    buffer* frame = getbuf();
    frame->address_length = default_data_offset;
    frame->pid() = pid_text;
    std::ranges::copy(text.substr(0, max_info_length), frame->info_area().begin());
    frame->set_received_length(std::min(text.size(), max_info_length));
    deliver(*this, frame);
    settle();
}

std::string FakeConnection::take_output()
{
    std::string text;
    for (const std::string& frame : std::exchange(frames, {}))
        text += frame;
    return text;
}

std::string FakeConnection::command(std::string_view line)
{
    send(std::string(line) + '\r');
    return take_output();
}

} // namespace kelo::test
