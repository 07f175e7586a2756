#include "session/banner.h"

#include "ax25/link_table.h"
#include "ax25/status.h"
#include "command/node_config.h"
#include "command/system_info.h"
#include "os/resources.h"
#include "port/port.h"
#include "runtime/user.h"

namespace kelo {

void banner()
{
    const sysinfo_rec& info = sysinfo();
    user_printf("\r\r\r********** FastRadio%s *********\r"
                "* KELO Router Firmware         *\r"
                "* DAMA/VELOXAHOST  Version %2d.%02d *\r",
                info.platform[2] == 'C' ? info.platform : "ORVA", info.node.whole(), info.node.fraction());
    user_printf("*%5ld channel%8ld KByte RAM *\r"
                "**********************************\r\r",
                l2_links().size() - 1, freemem() / 1024);
    for (int port = 0; port < port_count; ++port)
        port_baudline(port);
    user_printf("\rNode: %-6.6s:%a\r\r", node_config.router.alias, l2_mycall());
}

} // namespace kelo
