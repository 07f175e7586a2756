// What a telnet client may send, in segments that each follow their length, and then its FIN. The stream must come to
// its end whatever was left unfinished.

#include "ip/tcp/stream.h"
#include "ip/tcp/tcb.h"
#include "tests/support/fresh_input.h"
#include "tests/support/tcp_peer.h"

#include <cstdlib>
#include <utility>

namespace kelo {
namespace {

// True at the end of the stream.
bool read_all(tcp_stream* stream)
{
    while (const OwnedBuffer frame{tcpsap_methods().recv(stream)}) {
        if (l7_is_end(*frame))
            return true;
        if (!frame->is_indication() && frame->received_info().size() > max_info_length)
            std::abort();
    }
    return false;
}

void fuzz(ByteReader input)
{
    test::start_ip();
    test::TcpPeer peer;
    const TcpSocket listener = tcp_open("", 0, peer.node_port);
    const TcpSocket connection = peer.connect(listener);
    tcp_stream* stream = tcpsap_wrap(connection, ax25_aton("TELNET"));

    uint32_t seq = 1;
    while (!input.empty()) {
        const size_t length = input.u8();
        const ByteView data = input.bytes(std::min(length, input.remaining()));
        peer.send("A", std::exchange(seq, seq + data.size()), 1 + peer.received.size(), text_of(data));
        if (read_all(stream))
            std::abort();
        peer.hear();
    }
    peer.send("FA", seq, 1 + peer.received.size());
    if (!read_all(stream))
        std::abort();
    tcp_tcb_free(*connection);
    peer.hear();
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::test::fresh_input();
    kelo::fuzz(kelo::ByteReader({data, size}));
    return 0;
}
