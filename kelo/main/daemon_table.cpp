#include "main/daemon_table.h"

#include "convers/server.h"
#include "daemons/beacon.h"
#include "daemons/call_check.h"
#include "daemons/copy.h"
#include "daemons/cu.h"
#include "daemons/gateway.h"
#include "daemons/pftp.h"
#include "daemons/port_watch.h"
#include "daemons/scheduling.h"
#include "daemons/shell.h"
#include "ip/router.h"
#include "ip/tcp/tcpd.h"

#include <algorithm>
#include <array>

namespace kelo {
namespace {

// Name, entry, whether it may run several times at once, description.
constexpr auto daemons = std::to_array<daemon_row>({
    {"beacond", xcmd_beacond, false, "beacon demon"},
    {"callchkd", xcmd_callchkd, false, "Call-Check demon"},
    {"conversd", xcmd_conversd, false, "Convers demon"},
    {"cp", xcmd_cp, false, "Copy files"},
    {"crond", xcmd_crond, false, "cron demon"},
    {"cu", xcmd_cu, false, "cu - remote RS232 terminal"},
    {"fbeacon", xcmd_fbeacon, true, "beacon a file"},
    {"ledd", xcmd_ledd, false, "Connect LED demon"},
    {"pftp", xcmd_pftp, true, "Packet File Transfer"},
    {"postatd", xcmd_postatd, false, "Port statistics demon"},
    {"repeat", xcmd_repeat, true, "Repeat Commands"},
    {"routed", routed, false, "IP routing demon"},
    {"shell", xcmd_shell, false, "execute program with sh"},
    {"sleep", xcmd_sleep, true, "Sleep n seconds"},
    {"statd", xcmd_statd, true, "Statistics demon"},
    {"tcpd", tcpd, false, "TCP protocol demon"},
    {"trelvo", xcmd_trelvo, false, "Trelvo demon"},
});

static_assert(std::ranges::is_sorted(daemons, {}, &daemon_row::name));

} // namespace

std::span<const daemon_row> daemon_table()
{
    return daemons;
}

} // namespace kelo
