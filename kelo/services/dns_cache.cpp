#include "services/dns_cache.h"

#include "command/subcommand.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr size_t max_entries = 1024;
constexpr uint32_t max_ttl = 24 * 24 * 3600;
constexpr uint32_t fixed_entry_ttl = 3600;
constexpr uint16_t pointer_to_question = 0xC000 | dns_header_size;

// What the table and each entry count for in the listing's total, the same on every machine.
constexpr uint32_t nominal_table_size = 4096;
constexpr uint32_t nominal_entry_size = 12;

constexpr uint16_t type_zone_authority = 6;
constexpr uint16_t type_mailbox_information = 14;
constexpr uint16_t type_ipv6_address = 28;

// Sorted by `dns_cache_cmp`.
std::vector<dns_cache_entry> cache;

// Shorter questions come first.
bool dns_cache_cmp(ByteView a, ByteView b)
{
    return a.size() != b.size() ? a.size() < b.size() : std::ranges::lexicographical_compare(a, b);
}

// One for each way in which the question was asked, or the sysop's alone.
auto entries_for(ByteView question)
{
    return std::ranges::equal_range(cache, question, dns_cache_cmp, &dns_cache_entry::question);
}

std::optional<uint32_t> smallest_ttl(const std::vector<dns_rr>& records)
{
    std::optional<uint32_t> smallest;
    for (const dns_rr& record : records)
        if (record.type != dns_type_options)
            smallest = std::min(record.ttl, smallest.value_or(max_ttl));
    return smallest;
}

// No answer, and no word that the name has no such record (RFC 2308): only where to ask next.
bool is_referral(const DnsHead& head, std::span<const dns_rr> records)
{
    const auto authority = records.subspan(head.answer_count, head.authority_count);
    return head.answer_count == 0 &&
           std::ranges::none_of(authority, [](const dns_rr& record) { return record.type == type_zone_authority; });
}

// An entry without a lifetime takes the place of those with, and none is learned beside it.
void insert(ByteView message, const DnsHead& head, uint16_t asked, std::optional<uint32_t> lifetime_ms)
{
    dns_cache_expire();
    const auto known = entries_for(head.questions);
    const bool answered = std::ranges::any_of(known, [&](const dns_cache_entry& entry) {
        return !entry.lifetime_ms || (lifetime_ms && entry.asked == asked);
    });
    if (answered)
        return;
    const auto place = lifetime_ms ? known.begin() : cache.erase(known.begin(), known.end());
    if (cache.size() == max_entries)
        return;
    cache.insert(place, {{message.begin(), message.end()}, head.questions.size(), msclock(), lifetime_ms, asked});
    netlog("Add Cache %d %d Byte", cache.size(), message.size());
}

void dnscmd_add(std::string_view arguments)
{
    const std::string_view name = nexttok(arguments);
    const std::string_view address_text = nexttok(arguments);
    const auto address = ip_parse_addr(address_text);

    std::array<uint8_t, dns_max_message_size> area;
    ByteWriter message(area);
    if (!dns_write_address_head(message, 0, dns_response | dns_recursion_desired | dns_recursion_available, 1, name)) {
        user_printf("Illegal name format: '%s'\n", name);
        return;
    }
    if (!address) {
        user_printf("Illegal IP address format: '%s'\n", address_text);
        return;
    }
    message.u16_be(pointer_to_question);
    message.u16_be(dns_type_a);
    message.u16_be(dns_class_internet);
    message.u32_be(fixed_entry_ttl);
    message.u16_be(address->bytes.size());
    message.bytes(address->bytes);
    insert(message.written(), *dns_parse_head(message.written()), dns_recursion_desired, std::nullopt);
}

std::string name_at(ByteView message, size_t offset)
{
    return dns_name_text(message, offset).value_or("");
}

void print_record(ByteView message, const dns_rr& record, unsigned number)
{
    user_printf("%8sA%d:%2d %d %-35s%-15j %i\n", "", number, record.type, record.record_class,
                name_at(message, record.name), record.address, record.ttl);
    if (record.type == type_mailbox_information)
        user_printf("%16s%s", "", text_of(message.subspan(record.data, record.data_length)));
    else if (record.type != dns_type_a && record.type != type_ipv6_address)
        user_printf("%16s%s\n", "", name_at(message.first(record.end()), record.data));
}

void print_records(ByteView message, const DnsHead& head)
{
    const std::vector<dns_rr> records = *dns_parse_records(message, head);
    unsigned printed = 0;
    const auto print_section = [&](std::string_view heading, unsigned count) {
        if (count != 0 && !heading.empty())
            user_printf("%8s%s\n", "", heading);
        for (const unsigned end = printed + count; printed < end; ++printed)
            print_record(message, records[printed], printed + 1);
        user_printf("\n");
    };
    print_section("", head.answer_count);
    print_section("Authorative answers:", head.authority_count);
    print_section("Additional answers:", head.additional_count);
}

void print_entry(const dns_cache_entry& entry, bool with_records)
{
    const DnsHead head = *dns_parse_head(entry.message);
    ByteReader question(ByteView(entry.message).subspan(*dns_skip_name(entry.message, dns_header_size)));
    const uint16_t type = question.u16_be();
    const uint16_t question_class = question.u16_be();
    user_printf("%4d Q:%2d %d %s %04x\n", entry.hits, type, question_class, name_at(entry.message, dns_header_size),
                head.flags);
    if (with_records)
        print_records(entry.message, head);
}

// Works on a copy, since the cache goes on changing while the user is waited for.
void dnscmd_list(std::string_view arguments)
{
    dns_cache_expire();
    const std::vector<dns_cache_entry> entries = cache;
    uint32_t bytes = nominal_table_size;
    for (const dns_cache_entry& entry : entries) {
        print_entry(entry, !arguments.empty());
        bytes += nominal_entry_size + entry.message.size();
    }
    user_printf("\n%4d entries %ln bytes\n\n", entries.size(), bytes);
}

// An added entry decides for good where every client is sent, so it is not for users and visitors of /cgi-bin/.
constexpr subcmd_row list_row{"list", dnscmd_list, "list name entries"};
constexpr auto user_subcommands = std::to_array<subcmd_row>({list_row});
constexpr auto sysop_subcommands = std::to_array<subcmd_row>({{"add", dnscmd_add, "add name entry"}, list_row});

} // namespace

void dns_cache_add(ByteView response, uint16_t asked)
{
    std::vector<uint8_t> copy(response.begin(), response.end());
    const ByteView kept = dns_cut_options(copy);
    const auto head = dns_parse_head(kept);
    if (!head)
        return;
    const auto records = dns_parse_records(kept, *head);
    const auto ttl = records ? smallest_ttl(*records) : std::nullopt;
    const uint16_t outcome = head->flags & (dns_response | dns_opcode | dns_truncated | dns_response_code);
    if (head->question_count == 1 && outcome == dns_response && ttl && !is_referral(*head, *records) &&
        std::ranges::find(*records, dns_type_options, &dns_rr::type) == records->end())
        insert(kept, *head, asked & dns_asking_flags, *ttl * ms_per_second);
    else
        netlog("#%d Flags %x", head->question_count, head->flags);
}

dns_cache_entry* dns_cache_find(const DnsHead& query)
{
    dns_cache_expire();
    if ((query.flags & dns_opcode) != dns_opcode_query)
        return nullptr;
    const auto known = entries_for(query.questions);
    const auto entry = std::ranges::find_if(known, [asked = query.flags & dns_asking_flags](const dns_cache_entry& it) {
        return !it.lifetime_ms || it.asked == asked;
    });
    return entry == known.end() ? nullptr : &*entry;
}

void dns_cache_expire()
{
    std::erase_if(cache, [now = msclock()](const dns_cache_entry& entry) {
        return entry.lifetime_ms && now - entry.added >= *entry.lifetime_ms;
    });
}

void cmd_dns(std::string_view arguments)
{
    if (user_is_sysop())
        subcmd_exec(sysop_subcommands, arguments);
    else
        subcmd_exec(user_subcommands, arguments);
}

void dns_cache_reset()
{
    cache.clear();
}

} // namespace kelo
