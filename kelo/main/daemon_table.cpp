#include "main/daemon_table.h"

#include "daemons/cu.h"
#include "daemons/shell.h"
#include "ip/router.h"
#include "ip/tcp/tcpd.h"

#include <algorithm>
#include <array>

namespace kelo {
namespace {

// Name, entry, whether it may run several times at once, description.
constexpr auto daemons = std::to_array<daemon_row>({
    {"cu", xcmd_cu, false, "cu - remote RS232 terminal"},
    {"routed", routed, false, "IP routing demon"},
    {"shell", xcmd_shell, false, "execute program with sh"},
    {"tcpd", tcpd, false, "TCP protocol demon"},
});

static_assert(std::ranges::is_sorted(daemons, {}, &daemon_row::name));

} // namespace

std::span<const daemon_row> daemon_table()
{
    return daemons;
}

} // namespace kelo
