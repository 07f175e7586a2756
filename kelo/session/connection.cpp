#include "session/connection.h"

#include "ax25/frame.h"
#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "os/clock.h"
#include "os/program.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/handle_pool.h"
#include "session/user_table.h"

#include <cstdlib>

namespace kelo {

constinit const l7_methods l7_free_methods;
constinit l7_handle l7_null_handle;

ax25_addr l7_nodecall(void*)
{
    return l2_mycall();
}

CheckedHandle::CheckedHandle(l7_handle* handle, std::source_location where) : handle_(handle)
{
    if (handle)
        return;
    netlog("!%s (%d) Pointer %p", where.file_name(), where.line(), handle);
    os_exit(EXIT_FAILURE);
}

bool l7_checktype(const l7_methods& m)
{
    const bool complete = m.connect && m.accept && m.refuse && m.reset && m.disc && m.recv && m.send && m.cansend &&
                          m.status && m.setowner && m.owner && m.port && m.peer && m.peercall && m.neighbour &&
                          m.mycall && m.localcall && m.via && m.digis && m.peername && m.peerpath && m.printpeer;
    if (!complete)
        netlog("!Fehlerhafter Connection Type %s", m.name);
    return complete;
}

bool l7_is_end(const buffer& received)
{
    const Indication code = indication_of(received);
    return code == Indication::busy || code == Indication::disconnected || code == Indication::link_failure ||
           code == Indication::frame_reject_received;
}

buffer* l7_recv(CheckedHandle handle)
{
    l7_checktype(*handle->methods);
    buffer* received = handle->methods->recv(handle->object);
    if (!received || !l7_is_end(*received))
        return received;

    l7_release(*handle);
    if (user_session* session = proc_session(); session && session->handle == &*handle)
        session->handle = &l7_null_handle;
    return received;
}

buffer* l7_recvwait(CheckedHandle handle, std::uint32_t milliseconds)
{
    const std::uint32_t deadline = msclock() + milliseconds;
    buffer* received = l7_recv(handle);
    while (!received && !clock_reached(msclock(), deadline)) {
        task_switch();
        received = l7_recv(handle);
    }
    return received;
}

bool l7_send(CheckedHandle handle, buffer* frame)
{
    l7_checktype(*handle->methods);
    return handle->methods->send(handle->object, frame);
}

TextSent l7_send_text(CheckedHandle handle, std::string_view text, unsigned reserve)
{
    buffer* frame = sgetbuf(reserve);
    if (!frame)
        return TextSent::no_buffer;
    frame->address_length = default_data_offset;
    frame->pid() = pid_text;
    frame->length = static_cast<std::uint16_t>(std::min(text.size(), max_info_length));
    std::ranges::copy(text.substr(0, frame->length), frame->info_area().begin());
    if (l7_send(handle, frame))
        return TextSent::yes;
    freebuf(frame);
    return TextSent::refused;
}

std::string_view l7_state_name(std::uint32_t state)
{
    // NetROM reports a circuit that waits to be accepted with the code after the last.
    return l2_state_name(static_cast<LinkState>(std::min<std::uint32_t>(state + 1, std::uint32_t(LinkState::offered))));
}

std::string l7_path_text(const ax25_addr& peer, const std::optional<ax25_addr>& via)
{
    return via ? formatted("%a v %a", peer, *via) : formatted("%a", peer);
}

} // namespace kelo
