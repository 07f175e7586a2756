#include "netrom/router.h"

#include "netrom/ageing.h"
#include "netrom/broadcast_list.h"
#include "netrom/inp.h"
#include "netrom/network.h"
#include "netrom/nodes_broadcast.h"
#include "netrom/route_update.h"
#include "netrom/trash.h"
#include "netrom/ui_queue.h"

namespace kelo {

void nr_reset(std::size_t capacity)
{
    nrlink_init();
    node_table_init(capacity);
    bcdest_load();
    broadcasts_reset();
    route_update_reset();
}

void nr_start()
{
    ageing_start();
    ui_queue_start();
    broadcasts_start();
    trash_start();
    network_start();
    inp_start();

    nr_setmynode();
}

} // namespace kelo
