// Messages of the domain name system (RFC 1035). Nothing here reads outside the message that it is given.
#pragma once

#include "runtime/bytes.h"
#include "runtime/ip_addr.h"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

constexpr uint16_t dns_port = 53;
constexpr size_t dns_header_size = 12;
constexpr size_t dns_max_message_size = 512;

// The bits of the header's flags.
constexpr uint16_t dns_response = 0x8000;
constexpr uint16_t dns_opcode = 0x7800;
constexpr uint16_t dns_truncated = 0x0200;
constexpr uint16_t dns_recursion_desired = 0x0100;
constexpr uint16_t dns_recursion_available = 0x0080;
constexpr uint16_t dns_checking_disabled = 0x0010;
constexpr uint16_t dns_response_code = 0x000F;

// The opcode of a standard query, the only one that the node asks or answers.
constexpr uint16_t dns_opcode_query = 0;

// The flags of a query that change its answer: two questions are asked alike only when they agree in these.
constexpr uint16_t dns_asking_flags = dns_recursion_desired | dns_checking_disabled;

constexpr uint16_t dns_type_a = 1;
constexpr uint16_t dns_type_options = 41; // no real record: its time to live holds flags
constexpr uint16_t dns_class_internet = 1;

// The part that a query and its response have in common. It points into the message.
struct DnsHead {
    uint16_t identifier = 0;
    uint16_t flags = 0;
    uint16_t question_count = 0;
    uint16_t answer_count = 0;
    uint16_t authority_count = 0;
    uint16_t additional_count = 0;
    ByteView questions; // the whole section
};

struct dns_rr {
    size_t name = 0; // an offset into the message
    uint16_t type = 0;
    uint16_t record_class = 0;
    uint32_t ttl = 0;
    ip_addr address; // the data, if that has four bytes
    size_t data = 0; // an offset into the message
    uint16_t data_length = 0;

    size_t end() const { return data + data_length; }
};

// Writes a dotted name, which may end in one dot, as labels. False for an empty label, a label of 64 characters or
// more, and a name of more than 255 bytes.
bool dns_encode_name(ByteWriter& message, std::string_view name);

// Writes a header for `answer_count` answers and the question for the address of `name`. False as `dns_encode_name`.
bool dns_write_address_head(ByteWriter& message, uint16_t identifier, uint16_t flags, uint16_t answer_count,
                            std::string_view name);

// The offset behind the name at `offset`, and its dotted text. Nothing when the name is malformed.
std::optional<size_t> dns_skip_name(ByteView message, size_t offset);
std::optional<std::string> dns_name_text(ByteView message, size_t offset);

// The record at `offset`. Nothing when it is malformed or cut.
std::optional<dns_rr> dns_parse_record(ByteView message, size_t offset);

// Nothing when the header or a question is malformed or cut, or there is no question.
std::optional<DnsHead> dns_parse_head(ByteView message);

// The records of all three sections, in their order. Nothing when one is malformed or missing.
std::optional<std::vector<dns_rr>> dns_parse_records(ByteView message, const DnsHead& head);

// The head of `message` if that is a response to a standard query with the identifier and the questions of `query`.
std::optional<DnsHead> dns_response_to(const DnsHead& query, ByteView message);

// `message` without the OPT record at its end, which belongs to the one exchange (RFC 6891) and echoes the cookie of
// the one client (RFC 7873); the additional count is lowered in place. All of `message` when it ends in no OPT record,
// or in one that extends the response code.
ByteSpan dns_cut_options(ByteSpan message);

// An identifier for a query that a stranger cannot foresee.
uint16_t dns_random_identifier();

// Overwrite one field of the header, which must be there.
void dns_set_identifier(ByteSpan message, uint16_t identifier);
void dns_set_flags(ByteSpan message, uint16_t flags);

} // namespace kelo
