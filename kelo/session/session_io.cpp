#include "session/session_io.h"

#include "ax25/frame.h"
#include "ax25/indication.h"
#include "ax25/tnc_config.h"
#include "os/clock.h"
#include "port/port.h"
#include "runtime/process.h"
#include "session/hooks.h"

namespace kelo {
namespace {

constexpr std::uint32_t ms_per_minute = 60'000;
constexpr std::uint32_t timer_step_ms = 1000;

// More than any driver keeps back from receiving: output that took those buffers would shut out the acknowledgements
// that free it.
constexpr unsigned output_reserve = 60;

OwnedBuffer new_text_frame()
{
    OwnedBuffer frame(getbuf_wait(output_reserve));
    frame->address_length = default_data_offset;
    frame->pid() = pid_text;
    return frame;
}

OwnedBuffer empty_input_line()
{
    OwnedBuffer frame = new_text_frame();
    frame->info_area().front() = '\r';
    frame->set_received_length(1);
    return frame;
}

OwnedBuffer timeout_indication()
{
    OwnedBuffer indication(getbuf_wait());
    indication_write(*indication, {.code = Indication::timeout});
    return indication;
}

// Waits for input that has not been read yet. Empty at the end of the input.
std::string_view unread_input(user_session& session)
{
    while (!session.inbuf) {
        OwnedBuffer frame = user_getframe(session);
        if (!frame)
            return {};
        if (!frame->received_info().empty())
            session.inbuf = std::move(frame);
        session.inpos = 0;
    }
    return text_of(session.inbuf->received_info()).substr(session.inpos);
}

void consume_input(user_session& session, std::size_t count)
{
    session.inpos += count;
    if (session.inpos == session.inbuf->received_info().size())
        session.inbuf.reset();
}

void append_output(user_session& session, char c)
{
    if (!session.outbuf)
        session.outbuf = new_text_frame();
    buffer& frame = *session.outbuf;
    frame.info_area()[frame.length++] = static_cast<std::uint8_t>(c);
    if (frame.length >= std::min<std::size_t>(mailbox_hooks.paclen(), max_info_length))
        user_sendbuf(session);
}

void user_sinkc(User& user, char c)
{
    auto& session = static_cast<user_session&>(user);
    const std::string_view substitute = session.escape ? session.escape(c) : std::string_view();
    if (substitute.empty())
        append_output(session, c);
    for (const char part : substitute)
        append_output(session, part);
}

void flush(User& user)
{
    user_sendbuf(static_cast<user_session&>(user));
}

int get(User& user)
{
    auto& session = static_cast<user_session&>(user);
    const std::string_view input = unread_input(session);
    if (input.empty())
        return end_of_input;
    const auto byte = static_cast<std::uint8_t>(input.front());
    consume_input(session, 1);
    return byte;
}

bool input_ready(User& user)
{
    const auto& session = static_cast<user_session&>(user);
    return session.inbuf || l7_rxwaiting(session.handle) != 0;
}

// Whether the session's login time has run out.
bool is_cut_off(const user_session* session, std::uint32_t now)
{
    return session && session->login_deadline && clock_reached(now, *session->login_deadline);
}

// A client that has not taken its output by the end of the login time may never do so, and a close would then wait
// behind that output for good; a reset ends the connection at once. One that has taken it is closed as usual.
void let_go(user_session& session)
{
    session.outbuf.reset();
    if (l7_status(session.handle).queued != 0)
        l7_reset_connection(session.handle);
}

// Waits for a trigger, but with a login time no longer than that: TIMER wakes each user only once in `users` seconds,
// too seldom for a deadline of a minute.
void await_trigger(const user_session* session, std::uint32_t now)
{
    if (session && session->login_deadline)
        proc_wait_ms(*session->login_deadline - now);
    else
        proc_await();
}

// The peer has taken some of the session's output.
void note_output_taken(user_session& session)
{
    if (session.output_patience_ms)
        session.login_deadline = msclock() + *session.output_patience_ms;
}

// A goodbye goes to an AX.25 link or a NetROM circuit at once, as far as the layer takes it: the disconnect that
// follows is then asked for at once, and a peer that stays busy does not hold it off.
bool handed_over_at_leaving(user_session& session)
{
    const Layer layer = session.handle->type();
    if (!session.leaving || (layer != Layer::ax25 && layer != Layer::netrom))
        return false;
    const std::size_t length = session.outbuf->length;
    if (!l7_send(session.handle, session.outbuf.get()))
        return false;
    session.outbuf.release();
    session.txbytes += length;
    return true;
}

} // namespace

constinit const UserIo session_io{user_sinkc, flush, get, input_ready};

OwnedBuffer user_recv(l7_handle* handle, user_session* session)
{
    const std::uint32_t deadline = msclock() + tnc_options.timeout * ms_per_minute;
    for (;;) {
        if (buffer* received = l7_recv(handle))
            return OwnedBuffer(received);
        const std::uint32_t now = msclock();
        if (is_cut_off(session, now)) {
            let_go(*session);
            return timeout_indication();
        }
        if (clock_reached(now, deadline) || proc_ending())
            return timeout_indication();
        if (session && user_notice_show(*session))
            return empty_input_line();
        await_trigger(session, now);
    }
}

bool user_waitconn(user_session& session)
{
    while (session.connected()) {
        const OwnedBuffer received = user_recv(session.handle, nullptr);
        if (indication_of(*received) == Indication::timeout)
            break;
        if (indication_of(*received) == Indication::connected) {
            user_set_call(session, indication_read(*received).path.dest);
            return true;
        }
    }
    return false;
}

void user_sendbuf(user_session& session)
{
    if (!session.outbuf || handed_over_at_leaving(session))
        return;
    bool waited = false;
    for (std::uint32_t now = msclock(); !l7_cansend(session.handle); now = msclock(), waited = true) {
        if (is_cut_off(&session, now))
            return let_go(session);
        if (proc_ending())
            return session.outbuf.reset();
        await_trigger(&session, now);
    }
    if (waited)
        note_output_taken(session);

    buffer* frame = session.outbuf.release();
    session.txbytes += frame->length;
    if (!l7_send(session.handle, frame))
        freebuf(frame);
}

void user_await_taken(user_session& session)
{
    user_sendbuf(session);
    for (std::uint32_t queued = l7_status(session.handle).queued; queued != 0;) {
        const std::uint32_t now = msclock();
        if (is_cut_off(&session, now))
            return let_go(session);
        if (proc_ending())
            return;
        await_trigger(&session, now);
        const std::uint32_t left = l7_status(session.handle).queued;
        if (left < queued)
            note_output_taken(session);
        queued = left;
    }
}

OwnedBuffer user_getframe(user_session& session)
{
    user_sendbuf(session);
    while (session.connected()) {
        OwnedBuffer received = user_recv(session.handle, &session);
        if (!received->is_indication()) {
            session.rxbytes += received->received_info().size();
            return received;
        }
        if (indication_of(*received) == Indication::timeout) {
            user_printf("\rTIMEOUT\r");
            break;
        }
    }
    return nullptr;
}

std::optional<std::string> user_getline_buf()
{
    user_session* session = proc_session();
    const NoticeHold hold;
    const std::string_view input = session ? unread_input(*session).substr(0, max_info_length) : "";
    if (input.empty())
        return std::nullopt;

    const std::size_t line_end = input.find('\r');
    std::string line(line_end == std::string_view::npos ? input : input.substr(0, line_end + 1));
    consume_input(*session, line.size());
    return line;
}

void user_discard_input()
{
    user_session* session = proc_session();
    if (!session)
        return;
    session->inbuf.reset();
    while (buffer* received = l7_recv(session->handle))
        buf_discard(received);
}

std::string user_portinfo(const user_session& session)
{
    const int port = l7_port(session.handle);
    return formatted("P%-2d%6ld", port, port_rxbaud(port));
}

void user_timer()
{
    for (unsigned slot = 0; !proc_ending(); slot = slot + 1 < user_limit() ? slot + 1 : 0) {
        proc_sleep(timer_step_ms);
        if (const user_session* user = user_in_slot(slot))
            proc_trigger(user->proc);
    }
}

} // namespace kelo
