#include "flexnet/dest_command.h"

#include "flexnet/destinations.h"
#include "flexnet/route_query.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <utility>

namespace kelo {
namespace {

constexpr unsigned columns = 4;

// Hands out copies, as the table may change while the user's link is busy.
void for_each_destination(auto visit)
{
    for (std::size_t index = 0; index < fdest_table().size(); ++index, proc_tick())
        visit(fl_dest(fdest_table()[index]));
}

std::string summary(const fl_dest& destination)
{
    const DestinationKey& key = destination.key;
    return formatted("%-6.6s%3d-%-3d%5d", key.call_text(), key.low_ssid, key.high_ssid, fdest_best(destination).time);
}

void list_reachable(auto is_wanted)
{
    std::string line;
    unsigned count = 0;
    const auto end_line = [&] { user_printf("%s\r", rtrim(std::exchange(line, {}))); };
    for_each_destination([&](const fl_dest& destination) {
        if (fdest_best(destination).time >= flexnet_unlisted || !is_wanted(destination))
            return;
        line += summary(destination) + "  ";
        if (++count % columns == 0)
            end_line();
    });
    if (!line.empty())
        end_line();
}

std::string for_each_partner(auto text_for)
{
    std::string text;
    for (const fl_link& entry : fl_links())
        if (entry.is_partner())
            text += text_for(entry);
    return text;
}

void list_all_times()
{
    user_printf("Call   SSIDS  time%s\n",
                for_each_partner([](const fl_link& partner) { return formatted("%10a", partner.call); }));
    for_each_destination([](const fl_dest& destination) {
        user_printf("%s%s\n", summary(destination), for_each_partner([&](const fl_link& partner) {
                        return formatted("%10d", destination.times[fl_index(partner)]);
                    }));
    });
}

void show(const fl_dest destination, const ax25_addr& call, std::string_view option)
{
    const DestinationKey& key = destination.key;
    user_printf("*** %-6.6s (%d-%d) T=%d\r", key.call_text(), key.low_ssid, key.high_ssid,
                fdest_best(destination).time);
    if (option.empty() || option.starts_with('>'))
        fl_askroute(call, option.starts_with('>'));
    if (!option.starts_with('*'))
        return;
    user_print(for_each_partner([&](const fl_link& partner) {
        const int time = destination.times[fl_index(partner)];
        return time != 0 && time < flexnet_unreachable ? formatted("    %-10.10a %4d\r", partner.call, time) : "";
    }));
}

} // namespace

void dest_cmd(std::string_view arguments)
{
    arguments = trim(arguments);
    if (arguments.starts_with('+'))
        return list_all_times();
    if (arguments.starts_with('<')) {
        const ax25_addr partner = ax25_aton(skipwhite(arguments.substr(1)));
        return list_reachable([&](const fl_dest& record) { return ax25_cmp(fdest_best(record).entry->call, partner); });
    }

    const std::string_view word = nexttok(arguments);
    const ax25_addr call = ax25_aton(word);
    if (!word.empty() && fdest_time(call) < flexnet_unreachable)
        show(*fdest_lookup(call), call, skipwhite(arguments));
    else
        list_reachable([&](const fl_dest& record) { return starts_with_nocase(record.key.call_text(), word); });
}

} // namespace kelo
