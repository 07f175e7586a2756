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
#include "services/ftp_server.h"
#include "services/http_server.h"
#include "services/name_server.h"
#include "services/pop3_server.h"
#include "services/remote_attach.h"
#include "services/remote_statistics.h"
#include "services/resolver.h"
#include "services/smtp_server.h"
#include "services/sntp.h"
#include "services/syslog.h"
#include "services/telnet_client.h"
#include "services/telnet_server.h"
#include "services/tftp.h"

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
    {"dnsreq", dnsreq, false, "Get IP-Number of Host"},
    {"fbeacon", xcmd_fbeacon, true, "beacon a file"},
    {"ftpd", ftpd, false, "File Transfer Protocol demon"},
    {"httpd", httpd, false, "http server demon"},
    {"ledd", xcmd_ledd, false, "Connect LED demon"},
    {"named", named, false, "Name Server"},
    {"ntpdate", ntpdate, false, "Get NTP-date"},
    {"pftp", xcmd_pftp, true, "Packet File Transfer"},
    {"pop3d", pop3d, false, "Post Office Protocol version 3"},
    {"postatd", xcmd_postatd, false, "Port statistics demon"},
    {"rattach", rattach, true, "Remote attached ports"},
    {"repeat", xcmd_repeat, true, "Repeat Commands"},
    {"routed", routed, false, "IP routing demon"},
    {"rstatd", rstatd, true, "Remote statistics demon"},
    {"shell", xcmd_shell, false, "execute program with sh"},
    {"sleep", xcmd_sleep, true, "Sleep n seconds"},
    {"smtpd", smtpd, false, "Simple Mail Transfer Protocol demon"},
    {"sntpd", sntpd, false, "Simple Network Time Protocol demon"},
    {"statd", xcmd_statd, true, "Statistics demon"},
    {"syslogd", syslogd, false, "System Log demon"},
    {"tcpd", tcpd, false, "TCP protocol demon"},
    {"telnet", telnet, true, "Telnet"},
    {"telnetd", telnetd, false, "Telnet protocol demon"},
    {"tftp", tftp, true, "Trivial File Transfer Protocol"},
    {"trelvo", xcmd_trelvo, false, "Trelvo demon"},
});

static_assert(std::ranges::is_sorted(daemons, {}, &daemon_row::name));

} // namespace

std::span<const daemon_row> daemon_table()
{
    return daemons;
}

} // namespace kelo
