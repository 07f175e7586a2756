// Anything on the terminal line, in either dialogue. Afterwards the operator can still quit, and no buffer is lost.

#include "ax25/hdlc.h"
#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "runtime/terminal_io.h"
#include "session/handle_pool.h"
#include "tests/support/fresh_input.h"
#include "tests/support/operator_line.h"
#include "tests/support/processes.h"

#include <cstdlib>

using namespace kelo;

namespace {

// The last frames sent stay there until they are swept.
constexpr unsigned transmit_ring_slots = 8;

// What came after a QUIT must not reach the next run.
void discard_unread_input()
{
    do {
        while (con_getc() >= 0) {
        }
        task_switch();
    } while (con_peek() >= 0);
}

void start_node()
{
    test::start_processes();
    buf_init(usual_reserve, 200);
    l2_portinit();
    l2_init(10, 10);
    l7_pool_reset(10);
    l7_start();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // @K ends the program, and line editing can bring its two characters together from anywhere.
    const std::string_view input = text_of({data, size});
    if (input.find_first_of("Kk", input.find('@')) != std::string_view::npos)
        return -1;

    test::fresh_input();
    start_node();
    static test::OperatorLine line;
    line.start();
    // In pieces, so that layer 2 keeps up with what is sent on channel 0.
    for (std::size_t at = 0; at < size && line.running(); at += 64) {
        line.type(input.substr(at, 64));
        l2_round();
    }

    // Silence ends a datagram. The filler completes any host frame and then counts as bad headers, or as a line that is
    // cancelled.
    constexpr std::uint32_t slip_silence_ms = 10'000;
    test::advance_clock(slip_silence_ms);
    line.type();
    line.type(std::string(300, '\2') + "\x18\x1bQUIT\r");
    if (line.running())
        std::abort();

    discard_unread_input();
    l2_round();
    if (buf_total() - buf_avail() > transmit_ring_slots)
        std::abort();
    return 0;
}
