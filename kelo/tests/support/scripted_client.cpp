#include "tests/support/scripted_client.h"

#include "ax25/indication.h"
#include "runtime/text.h"
#include "session/handle_pool.h"
#include "session/session_io.h"
#include "tests/support/processes.h"

#include <cstdio>
#include <cstdlib>

namespace kelo::test {
namespace {

ScriptedClient& client(void* object)
{
    return *static_cast<ScriptedClient*>(object);
}

buffer* receive(void* object)
{
    ByteReader& unread = client(object).unread;
    buffer* frame = getbuf();
    if (unread.empty()) {
        indication_write(*frame, {.code = Indication::disconnected});
        return frame;
    }
    const ByteView piece = unread.bytes(std::min(unread.remaining(), max_info_length));
    std::ranges::copy(piece, frame->info_area().begin());
    frame->set_received_length(piece.size());
    return frame;
}

bool take_frame(void* object, buffer* frame)
{
    client(object).output += text_of(frame->info());
    freebuf(frame);
    return true;
}

} // namespace

const l7_methods ScriptedClient::methods{.type = Layer::telnet, .recv = receive, .send = take_frame};

void ScriptedClient::serve(ServerSession session)
{
    l7_handle handle;
    l7_claim(handle);
    handle = {&methods, this};
    user_session& user = *user_new(&handle);
    session(user);
    user_sendbuf(user);
    left_sysop = user.sysop;
    while (!handle.is_free())
        buf_discard(l7_recv(handle));
    user_free(user);
    ended = true;
}

std::string converse(ServerSession session, std::string_view script)
{
    constexpr std::uint32_t patience_ms = 3'600'000;
    ScriptedClient client(script);
    const pcb* user = spawn("USER", [&] { client.serve(session); });
    // A session that went on would go on with a client that is gone, so the node's processes end first.
    if (!run_until([&] { return client.ended; }, patience_ms)) {
        if (!report_wait_in_vain(*user, "the session did not end within an hour after its script")) {
            std::fputs("the session did not end after its script\n", stderr);
            std::abort();
        }
        end_processes();
    }
    std::string text;
    for (std::size_t at = 0; at < client.output.size(); ++at) {
        const char c = client.output[at];
        text += c == '\r' ? '\n' : c;
        if (c == '\r' && client.output.substr(at + 1, 1) == "\n")
            ++at;
    }
    return text;
}

} // namespace kelo::test
