#include "command/system_info.h"

#include "command/bootpara.h"
#include "runtime/user.h"

namespace kelo {

const sysinfo_rec& sysinfo()
{
    // Peers and host programs know the node by its platform name, so that is the same on every machine.
    static constexpr sysinfo_rec info{.platform = "LINUX/MIPSel",
                                      .build_date = __DATE__,
                                      .build_time = __TIME__,
                                      .processor = "MIPS",
                                      .console = "COM",
                                      .node = {139},
                                      .firmware = {188},
                                      .mailbox = {135}};
    return info;
}

int node_version()
{
    return sysinfo().node.hundredths;
}

void print_version_page(int ports)
{
    const sysinfo_rec& info = sysinfo();
    const bootpara& sizes = bootpara_in_use();
    user_printf("KELO %d.%02d for %s\n\n", info.node.whole(), info.node.fraction(), info.platform);
    user_printf("%4lu Users\n%4d L4 SAPs for NetROM\n%4d L3 NetROM Nodes\n", sizes.users, sizes.l4sap, sizes.nodes);
    user_printf("%4d L3 Flexnet Destinations\n%4ld L2 SAPs for User AX.25\n", sizes.destin, sizes.l2sap);
    user_printf("%4d L1 Ports for AX.25\n\n", ports);
    user_printf("VX-Version %d.%02d %sBOX %d.%02d\n", info.firmware.whole(), info.firmware.fraction(), info.platform,
                info.mailbox.whole(), info.mailbox.fraction());
    user_printf("Compiled: %s %s\n\n", info.build_date, info.build_time);
    user_printf("OS: %s %s\n\n", info.platform, info.build_date);
}

} // namespace kelo
