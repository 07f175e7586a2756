#include "netrom/trash.h"

#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "ax25/requests.h"
#include "netrom/hooks.h"
#include "netrom/neighbour.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/connection.h"

#include <utility>

namespace kelo {
namespace {

constexpr size_t trash_stack = 700;

pcb* trash;

void report(l2link& connection, const buffer& indication)
{
    const IndicationRecord record = indication_read(indication);
    netlog("%s - %t", indication_text(record, l2_linknumber(connection), true), record.time);

    if (l7_is_end(indication)) {
        router_hooks.fl_linkdown(connection);
        nrlink_down(connection);
    } else if (record.code == Indication::reset_by_remote) {
        nrlink_down(connection);
        router_hooks.fl_linkup(connection);
    } else if (record.code == Indication::connected) {
        router_hooks.fl_linkup(connection);
        if (nr_link* link = nrlink_find(&connection))
            nrlink_settype(*link, connection, link->type);
    }
}

void empty_link(l2link& connection)
{
    while (const OwnedBuffer entry{connection.owner == trash ? l2_recv(connection) : nullptr}) {
        if (entry->is_indication())
            report(connection, *entry);
    }
}

void trash_main()
{
    for (proc_await(); !proc_ending(); proc_await()) {
        for (l2link& connection : l2_links().subspan(1)) {
            empty_link(connection);
            proc_tick();
        }
    }
}

} // namespace

void trash_start()
{
    trash = proc_new("Trash", trash_main, trash_stack);
}

pcb* trash_process()
{
    return trash;
}

void nrlink_trash(l2link& connection)
{
    if (connection.state == LinkState::disconnected || connection.owner == trash)
        return;
    // The former owner has to learn that the link is no longer his.
    proc_trigger(std::exchange(connection.owner, trash));
    proc_trigger(trash);
}

} // namespace kelo
