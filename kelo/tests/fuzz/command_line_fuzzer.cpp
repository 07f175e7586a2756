// Anything that a stranger types at the prompt of a whole node. He never becomes sysop, and when he has gone every
// connection, stack and buffer is back.

#include "ax25/indication.h"
#include "main/startup.h"
#include "runtime/process.h"
#include "runtime/user.h"
#include "session/handle_pool.h"
#include "session/incoming.h"
#include "tests/support/files.h"
#include "tests/support/fresh_input.h"
#include "tests/support/test_clock.h"

#include <cstdlib>

using namespace kelo;

namespace {

constexpr int patience_s = 3600;

bufqueue from_stranger;

bool discard_output(void*, buffer* frame)
{
    if (const User* user = current_user(); user && user->sysop && !user->sysop_on_loan)
        std::abort();
    return freebuf(frame);
}

pcb* owner = nullptr;

const l7_methods stranger{
    .type = Layer::ax25,
    .recv = [](void*) { return qread(from_stranger); },
    .send = discard_output,
    .status = [](void*) { return l7_stat{.rxwaiting = from_stranger.count, .state = l7_state_connected}; },
    .setowner = [](void*, pcb* process) { owner = process; },
    .owner = [](void*) { return owner; },
    .peer = [](void*) { return ax25_aton("N0USR"); },
};

void indicate(Indication code)
{
    buffer* indication = getbuf();
    indication_write(*indication, {.code = code, .path = {.dest = ax25_aton("N0USR")}});
    qwrite(from_stranger, indication);
}

void type(ByteView text)
{
    for (ByteReader rest(text); !rest.empty();) {
        const ByteView piece = rest.bytes(std::min(rest.remaining(), max_info_length));
        buffer* frame = getbuf();
        std::ranges::copy(piece, frame->info_area().begin());
        frame->set_received_length(piece.size());
        qwrite(from_stranger, frame);
    }
}

void pass_a_second()
{
    test::advance_clock(1000);
    for (int round = 0; round < 10; ++round)
        task_switch();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    test::write_file("ARGS.MAC", "sys echo $1 $2 $9 $@ $@ $@ $@ $C $c $! $\nuser $1\n");
    test::write_file("LOOP.MAC", "loop $@ $1\n");
    test::write_file("TEXT.INF", "text\n");
    proc_init_main("TERM");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::fresh_input();
    node_boot("AUTOBOOT");
    pass_a_second();
    const unsigned buffers = buf_avail();
    const std::size_t stacks = stack_avail();
    indicate(Indication::connected);
    type({data, size});
    indicate(Indication::disconnected);
    if (!l7_newuser(nullptr, stranger, service_commands))
        std::abort();

    for (int second = 0; l7_used() > 0 || stack_avail() < stacks || buf_avail() < buffers; ++second) {
        if (second == patience_s)
            std::abort();
        pass_a_second();
    }
    return 0;
}
