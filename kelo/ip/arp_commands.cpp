#include "ip/arp_commands.h"

#include "command/subcommand.h"
#include "ip/arp.h"
#include "ip/router.h"
#include "os/file.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/text_file.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr size_t max_address_line = 20;

// Prints what is wrong with the arguments and returns false.
bool add_entry(std::string_view arguments)
{
    const std::string_view address_word = nexttok(arguments);
    const auto address = ip_parse_addr(address_word);
    if (!address) {
        user_printf("Invalid IP number '%s'\n", address_word);
        return false;
    }
    std::string_view name = nexttok(arguments);
    const bool published = starts_with_nocase(name, "P");
    if (published)
        name = nexttok(arguments);
    const auto interface = iface_lookup(name);
    if (!interface) {
        user_printf("Unknown Interface '%s'\n", name);
        return false;
    }
    if (published) {
        arp_add({.address = *address, .interface = *interface, .published = true});
        return true;
    }
    if (trim(arguments).empty()) {
        user_printf("MAC-Address missing\n");
        return false;
    }
    arp_enter(*address, *interface, netif(*interface).ops->parse_addr(trim(arguments)), arp_permanent);
    return true;
}

void add_command(std::string_view arguments)
{
    if (!add_entry(arguments))
        user_printf("arp add <IP> <INTERFACE> <MACADDRESS/CALL> [<VIACALL>]\n");
}

// Leaves the entry for the ARP daemon to remove. False when there is none.
bool arp_touch(ip_addr address, Interface interface)
{
    arp_entry* entry = arp_find(address, interface);
    if (!entry)
        return false;
    entry->timer = 1;
    arpd_wake();
    return true;
}

void delete_command(std::string_view arguments)
{
    const auto address = ip_parse_addr(nexttok(arguments));
    const auto interface = iface_lookup(nexttok(arguments));
    if (!address || !interface)
        user_printf("%s\r<IP> <INTERFACE>\r", address ? "Unknown Interface." : "Invalid IP-Address.");
    else if (!arp_touch(*address, *interface))
        user_printf("ARP entry not found.\r");
}

void port_command(std::string_view arguments)
{
    if (arguments.empty())
        user_printf("%d\n", netif(Interface::ax25).port);
    else
        netif(Interface::ax25).port = netif(Interface::ax25dg).port = leading_number(arguments);
}

constexpr auto subcommands = std::to_array<subcmd_row>({
    {"add", add_command, "add arp entry"},
    {"delete", delete_command, "delete arp entry"},
    {"list", arp_list, "list arp entries"},
    {"port", port_command, "AX.25 default port for ARP"},
});

std::string link_column(const arp_entry& entry)
{
    if (entry.published)
        return "Proxy";
    if (entry.state != ArpState::resolved)
        return formatted("? (%d)", entry.waiting.size());
    return netif(entry.interface).ops->format_addr(entry.link_address);
}

bool is_taken(ip_addr address)
{
    return arp_lookup(address, Interface::ax25) || std::ranges::any_of(arp_entries(address), &arp_entry::published);
}

std::optional<ip_addr> free_address()
{
    File pool("IPADDR.NET", FileMode::read);
    while (const auto line = file_gets(pool, max_address_line)) {
        std::string_view rest = *line;
        const std::string_view word = nexttok(rest);
        const auto address = ip_parse_addr(word);
        if (address && !is_taken(*address))
            return address;
        if (!address && !word.empty())
            netlog("Error in IP-Addressfile");
    }
    return std::nullopt;
}

std::optional<ip_addr> address_for(const ax25_addr& call)
{
    if (const arp_entry* known = arp_find_call(call))
        return known->address;
    const auto address = free_address();
    if (address)
        arp_enter(*address, Interface::ax25, hwaddr_of_call(call), arp_lifetime_s(Interface::ax25));
    return address;
}

void getip_show(ip_addr address)
{
    user_printf("Your_Ipaddress: %j\r", address);
    txt_send("GETIP.TXT");
    const std::string text = formatted("gip %j", address);
    const ScopedActivity activity(text.c_str());
    while (!user_inputready())
        proc_await();
}

} // namespace

void arp_list(std::string_view)
{
    user_printf("%-16.16s%-8.8s%-29.29s%6s%6s\r", "IP", "Iface", "Hardware", "Min.", "Used");
    for (size_t row = 0; row < arp_entries().size(); ++row) {
        const arp_entry& entry = arp_entries()[row];
        user_printf("%-16.16j%-8.8s%-29.29s%6ld%6u\r", entry.address, netif(entry.interface).name, link_column(entry),
                    entry.timer / 60, entry.uses);
    }
}

void cmd_arp(std::string_view arguments)
{
    subcmd_exec(subcommands, arguments);
}

void cmd_getip(std::string_view)
{
    const User* user = current_user();
    if (!l7_current()->is_free() && l7_current()->type() != Layer::ax25)
        user_printf("\nSorry, You have to use a direct or via connect (Layer 2) to use getip.\n\n");
    else if (const auto address = address_for(user ? user->call : l7_nodecall()))
        getip_show(*address);
    else
        user_printf("No IP-Addresses available !\n");
}

} // namespace kelo
