#include "flexnet/maintenance.h"

#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "ax25/requests.h"
#include "flexnet/destinations.h"
#include "flexnet/records.h"
#include "netrom/route_update.h"
#include "netrom/trash.h"
#include "os/clock.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "session/ax25_endpoint.h"

#include <utility>

namespace kelo {
namespace {

constexpr unsigned max_frames_before_probe = 7;

void fl_sendinit(l2link* connection)
{
    fl_sendtext(connection, formatted("0%c%s\r", '0' + fl_max_ssid(), "%!"));
}

void offer_as_node(const fl_link& local, std::uint8_t quality)
{
    if (local.local_flags & fl_link::node_local && !ax25_cmp(local.call, l2_mycall()))
        node_addlocal(local.call, quality, local.alias);
}

void offer_local(const fl_link& local)
{
    fl_setdesttime(fdest_key(local), local,
                   local.local_flags & fl_link::flexnet_local ? flexnet_direct : flexnet_unlisted);
    offer_as_node(local, l2_portquality(local.port));
}

void announce_limit(fl_link& partner)
{
    if (std::exchange(partner.state.limit_sent, fdest_accept_limit()) != fdest_accept_limit())
        fl_sendtext(partner.connection, formatted("4%u\r", fdest_accept_limit()));
}

// The link that NetROM had to the partner before it was one. No second link could be opened beside it.
l2link* shared_connection(const fl_link& partner)
{
    const LockedLink link = l2_findlink(partner.call, l2_mycall(), true);
    return link && link->port == partner.port && link->owner == trash_process() ? link.get() : nullptr;
}

l2link* open_connection(const fl_link& partner)
{
    std::string line = formatted("%d:%a", partner.port, partner.call);
    for (const ax25_addr& digi : partner.digis())
        line += formatted(" %a", digi);
    return l2sap_open(l2_mycall(), partner.port, trash_process(), argwords(line, line.size()));
}

// False when there is no connection to send on at this visit.
bool ensure_connection(fl_link& partner)
{
    if (!partner.connection) {
        fl_stateinit(partner);
        l2link* const shared = shared_connection(partner);
        partner.connection = shared ? shared : open_connection(partner);
    } else if (!partner.connection->transferring()) {
        fl_linkdown(*partner.connection);
    }
    return partner.connection != nullptr;
}

// A probe sent earlier and still unanswered is forgotten: the next answer is this one's. A probe that found no buffer
// was never sent, so no answer is awaited for it.
void send_probe(fl_link& partner)
{
    partner.state.probe_time = msclock();
    partner.state.probe_outstanding = fl_sendtext(partner.connection, formatted("2%240s", ""));
}

void maintain_partner(fl_link& partner)
{
    announce_limit(partner);
    if (!fl_maintenance_due(partner) || !ensure_connection(partner) ||
        partner.connection->send_ring.count() > max_frames_before_probe)
        return;
    partner.state.maintenance_time = msclock();
    if (!partner.connection->transferring())
        return; // a link just opened is greeted by `fl_linkup` once it is connected
    if (partner.state.handshake_done())
        send_probe(partner);
    else
        fl_restart(partner);
}

// Gives a connection that the partner has opened to its entry.
fl_link* adopt(l2link& connection)
{
    fl_link* partner = fl_findport(connection.port, connection.remote());
    if (!partner || !partner->is_partner() || !ax25_cmp(connection.local(), l2_mycall()) || !connection.transferring())
        return nullptr;
    partner->connection = &connection;
    fl_stateinit(*partner);
    fl_request_maintenance(*partner);
    const bool has_greater_call = ax25_addr_bytes(ax25_copy(partner->call)) > ax25_addr_bytes(ax25_copy(l2_mycall()));
    partner->state.token = has_greater_call ? Token::held : Token::away;
    return partner;
}

} // namespace

fl_link* fl_linkup(l2link& connection)
{
    fl_link* partner = fl_findbylink(connection);
    if (!partner)
        partner = adopt(connection);
    if (!partner)
        return nullptr;
    nrlink_trash(connection);
    fl_restart(*partner);
    return partner;
}

void fl_linkdown(l2link& connection)
{
    fl_link* partner = fl_findbylink(connection);
    if (!partner)
        return;
    partner->connection = nullptr;
    fl_stateinit(*partner);
    fl_clearslot(*partner, SlotKind::any);
    fl_setdesttime(fdest_key(*partner), *partner, flexnet_unknown);
}

void fl_restart(fl_link& partner)
{
    fl_clearslot(partner, SlotKind::announced);
    partner.state.init_sent = true;
    fl_sendinit(partner.connection);
}

void fl_maintain(fl_link& entry)
{
    if (entry.is_partner()) {
        maintain_partner(entry);
    } else if (fl_maintenance_due(entry)) {
        entry.state.maintenance_time = msclock();
        offer_local(entry);
    }
}

void fl_remove(fl_link& entry)
{
    l2link* const connection = entry.connection;
    fl_clearslot(entry, SlotKind::any);
    offer_as_node(entry, 0);
    entry = {};
    fl_save();
    if (!connection)
        return;
    fl_sendinit(connection); // makes the partner forget what it has learned from the node
    l2_disconnect(*connection);
}

} // namespace kelo
