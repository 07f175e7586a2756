#include "ax25/status.h"

#include "ax25/hdlc.h"
#include "ax25/link_table.h"
#include "ax25/monitor.h"
#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "os/clock.h"
#include "runtime/muldiv.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <utility>

namespace kelo {
namespace {

uint32_t last_page_time;
uint32_t last_page_rounds;

uint32_t percent_of_sum(uint32_t good, uint32_t bad)
{
    return muldiv(good, 100, good + bad);
}

void print_link(const l2link& link, bool details)
{
    user_printf("%3d %2d:%-10.10a %-3.3s %a%s\n", l2_linknumber(link), link.port, link.local(),
                l2_state_name(link.state), link.remote(), digipeaters_text(link.path));
    if (!details)
        return;
    user_printf("   RX: %2d TX: %2d N: %2d %2d O: %d SRTT: %ld%s[%p]\n", link.rx_queue.count, link.send_ring.count(),
                link.retries, link.n2, link.window, link.srtt / 8, link.dama != dama_none ? " DAMA " : " ",
                link.owner ? link.owner->id : 0);
    user_printf("   T1: %6ld %v T2: %6ld %v T3: %6ld %v\n", link.t1_ms, link.t1, link.t2_ms, link.t2, link.t3_ms,
                link.t3);
    link_statlines(link.stats);
}

void l2_portstatus(int port)
{
    if (port_rxbaud(port) <= 0)
        return;
    const l2_portrec& record = *l2_port(port);
    user_printf("<Modem%d: CON %d STA 0> @d%2d p%4d t%4d w%4d baud%6ld %s\r", port, record.links, port_duplex(port),
                port_persist(port), port_txdelay(port), port_slot(port), port_rxbaud(port),
                port_damaslave(port) != 0 ? "DAMA" : "");
    user_printf("          o %d n %d t3 %ld #db %d\r", record.window, record.retries, record.t3, port_dbaud(port));
}

void l2_portstatusall()
{
    for (int port = 0; port < port_count; ++port)
        l2_portstatus(port);
}

void print_rates()
{
    const uint32_t elapsed = msclock() - last_page_time;
    const uint32_t hundredths = elapsed / 10;
    if (hundredths == 0)
        return;
    const uint32_t rounds = l2_round_count() - last_page_rounds;
    const HostPolls polls = std::exchange(host_polls, {});
    l2_status_init();
    user_printf("P-switch %ld G-poll %ld X-poll %ld [Hz]\r", muldiv(rounds, 10, hundredths) * 10,
                muldiv(polls.channel, ms_per_second, elapsed), muldiv(polls.extended, ms_per_second, elapsed));
}

void print_options(const tnc_cfg& tnc)
{
    user_printf("#beep%d #mpm%d @i%d @u%d a%d h%d(%d) k%d r%d u%d x%d y%d z%d\r", tnc.beep, tnc.multi_port, tnc.ipoll,
                tnc.ui_poll, tnc.auto_linefeed, tnc.heard, tnc.heard_count, tnc.time_stamps, tnc.digipeating,
                tnc.connect_text_mode, tnc.ptt, tnc.max_channels, tnc.z);
}

} // namespace

void l2_status_init()
{
    last_page_time = msclock();
    last_page_rounds = l2_round_count();
}

void link_statlines(const link_stats& stats)
{
    const uint32_t duration = stats.connect_time != 0 ? os_time() - stats.connect_time : 0;
    user_printf("   CON: %i TX Qual:%3lu%% RX Qual:%3lu%% RR+ %lu%%\r", duration,
                percent_of_sum(stats.bytes_sent, stats.bytes_resent),
                percent_of_sum(stats.bytes_accepted, stats.bytes_discarded),
                muldiv(stats.t1_expiries, 100, stats.frames_sent));
    user_printf("   TX:%8lu Bytes  RX:%8lu Bytes Baud:%5lu\r", stats.bytes_sent, stats.bytes_accepted,
                muldiv(stats.bytes_sent + stats.bytes_accepted, 8, duration));
}

ListingFilter parse_listing_filter(std::string_view arguments)
{
    ListingFilter filter;
    for (std::string_view word = nexttok(arguments); !word.empty(); word = nexttok(arguments)) {
        if (word == "+")
            filter.details = true;
        else if (!filter.call)
            filter.call = ax25_aton(word);
    }
    return filter;
}

void l2_linklist(std::string_view arguments)
{
    const auto [details, call] = parse_listing_filter(arguments);
    for (const l2link& link : l2_links()) {
        if (!link.idle() && (!call || ax25_cmpcall(*call, link.remote()) || ax25_cmpcall(*call, link.local())))
            print_link(link, details);
    }
}

void l2_statuspage()
{
    l2_linklist("+");
    user_printf("%d buffers free\r", buf_avail());
    l2_portstatusall();
    print_rates();
    print_options(tnc_options);
}

void port_baudline(int port)
{
    if (port_rxbaud(port) > 0)
        user_printf("Modem %d: %8ld Baud\r", port, port_rxbaud(port));
}

void host_polls_reset()
{
    host_polls = {};
}

} // namespace kelo
