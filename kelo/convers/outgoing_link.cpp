#include "convers/outgoing_link.h"

#include "ax25/indication.h"
#include "convers/closing.h"
#include "convers/host_login.h"
#include "convers/input.h"
#include "convers/output.h"
#include "convers/state.h"
#include "port/port.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/outgoing.h"

namespace kelo {
namespace {

std::string connect_text(const LinkPath& path)
{
    std::string text = path.port < port_count ? formatted("%d:%a", path.port, path.call) : formatted("%a", path.call);
    for (const ax25_addr& digi : path.via)
        text += formatted(" %a", digi);
    return text;
}

// Null when the link has no connection that the server has made.
cvs_conn* called_connection(const cvs_permlink& link)
{
    return link.conn && link.conn->handle ? link.conn : nullptr;
}

void send_queued(cvs_conn& conn)
{
    while (conn.outq.count != 0 && l7_cansend(conn.handle))
        if (buffer* frame = qread(conn.outq); !l7_send(conn.handle, frame))
            freebuf(frame);
}

// The first frame is for the neighbour's command interpreter, the second for its convers server.
void introduce(cvs_conn& conn)
{
    netlog("Connected to %s", conn.name);
    cvs_out(conn, "convers\r");
    send_queued(conn);
    cvs_out(conn, own_host_line());
}

void receive(cvs_conn& conn, const buffer& received)
{
    if (!received.is_indication())
        return cvs_receive(conn, text_of(received.received_info()));
    if (indication_of(received) == Indication::connected)
        return introduce(conn);

    // A reset may have lost lines. Unlike an end it leaves the handle bound, to be closed with the record.
    if (l7_is_end(received))
        conn.handle = nullptr;
    else if (indication_of(received) != Indication::reset_by_remote)
        return;
    cvs_close(conn, formatted("%s<>%s broken", cvs_myhost, conn.name));
}

} // namespace

void cvs_connect(cvs_permlink& link)
{
    if (link.path.port == port_passive || ax25_ntoa_call(link.path.call).view().empty())
        return;
    link.conn = &cvs_conn_new(link.name);
    const std::string text = connect_text(link.path);
    netlog("Try to connect %s %s", link.name, text);
    link.conn->handle = l7_open(nullptr, cvs_proc, cvs_mycall, l7_nodecall(), argsplit(text, 1 + ax25_max_digis));
}

// A received line may change the table, so it is walked by slots.
void outgoing_links_receive()
{
    for (const std::optional<cvs_permlink>& slot : cvs_links) {
        cvs_conn* conn = slot ? called_connection(*slot) : nullptr;
        if (const OwnedBuffer received{conn ? l7_recv(conn->handle) : nullptr}) {
            receive(*conn, *received);
            proc_trigger(cvs_proc);
        }
    }
}

void outgoing_links_send()
{
    for (const cvs_permlink* link : permlinks())
        if (cvs_conn* conn = called_connection(*link))
            send_queued(*conn);
}

} // namespace kelo
