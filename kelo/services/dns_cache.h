// The name server's cache of whole responses, and the command `dns`. Nothing that changes the cache switches processes.
#pragma once

#include "services/dns_message.h"

namespace kelo {

struct dns_cache_entry {
    std::vector<uint8_t> message;
    size_t question_size = 0;                 // name, type and class
    uint32_t added = 0;                       // an `msclock` value
    std::optional<uint32_t> lifetime_ms = {}; // none for an entry of the sysop's, which answers however it is asked
    uint16_t asked = 0;                       // the `dns_asking_flags` of the question that it answers
    uint16_t hits = 0;

    ByteView question() const { return ByteView(message).subspan(dns_header_size, question_size); }
};

// Keeps a response to a query with the flags `asked` until its smallest time to live is over, if it is complete and
// positive, has one question and some record, answers the question or says that the name has no such record (a
// referral answers nothing), and the cache has room and no answer to that question asked alike. It is kept without its
// OPT record (`dns_cut_options`); a response with another OPT record is not kept.
void dns_cache_add(ByteView response, uint16_t asked);

// The entry that answers `query`, a standard query asked with the same `dns_asking_flags`, or null. Valid until the
// next switch.
dns_cache_entry* dns_cache_find(const DnsHead& query);

// Drops the entries whose time is over. It must run at least every 24 days, or the clock's wrap revives them.
void dns_cache_expire();

// `dns list [+]`, and for the sysop `dns add <name> <address>`.
void cmd_dns(std::string_view arguments);

// Forgets every cached answer.
void dns_cache_reset();

} // namespace kelo
